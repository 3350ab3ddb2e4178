# Converts documents to PDF in one start of LibreOffice, driven through its UNO API, as they are given.
#
#   python3 -I office-convert.py CONVERTER PROFILE_URL
#
# CONVERTER is the LibreOffice program, PROFILE_URL the file URL of the profile folder it runs with.
# LibreOffice starts at once, headless, listening on a pipe of a name of its own. The documents come
# on standard input, in UTF-8 lines that name, in pairs, a document and the PDF to write for it, and
# are converted in the order given, each as soon as its pair is complete: loaded hidden and
# read-only, stored as PDF and closed. Each one converted is told on standard output by a line
# "Fatto: PAGES: PDF", PAGES being the number of pages LibreOffice laid out for it (those of the
# PDF), each one that could not be by "Errore: DOCUMENT: WHY", so that the caller may wait for one
# PDF, and know its pages, before it gives the next document. At the end of the input LibreOffice
# is ended.
# LibreOffice's own command-line conversion cannot do this: it takes its documents only at its start,
# and drops what lies beyond about 250 arguments.
#
# Exit status:
#   0  every document converted;
#   1  some documents not converted, each named on a line "Errore: DOCUMENT: WHY";
#   2  LibreOffice ended before the work was done, or another failure (the last line says why, in
#      Italian: the program shows it to the user);
#   3  the Python bridge of LibreOffice is not installed;
#   4  the converter program could not be started.
# LibreOffice ends with the conversion however it ends: this program asks it to when the work is done
# or fails, and a caller that kills this program kills its whole process group (the caller starts it
# as a group of its own), which holds LibreOffice too. This program dies with its caller, however the
# caller ends (the caller has the system kill it then), and a keeper of the group ends the group as
# soon as this program has ended, however it ended: LibreOffice never outlives the conversion. The
# caller's time limit bounds every wait.
# What LibreOffice itself writes goes to standard error, apart from the lines above.

import os
import secrets
import signal
import subprocess
import sys
import time

try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.connection import NoConnectException
except ImportError as e:
    print("Errore: manca il collegamento tra LibreOffice e Python 3 (python3-uno): %s" % e, flush=True)
    sys.exit(3)


class Failure(Exception):
    def __init__(self, code, message):
        super().__init__(message)
        self.code = code


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def pairs():
    """The pairs of document and PDF as they come on standard input; lines end at "\\n" alone (a
    "\\r" belongs to a name)."""
    source = sys.stdin.buffer
    while True:
        document = source.readline()
        if not document:
            return
        pdf = source.readline()
        if not pdf.endswith(b"\n"):
            raise Failure(2, "l'elenco dei documenti non accoppia ogni documento al suo PDF")
        yield document[:-1].decode("utf-8"), pdf[:-1].decode("utf-8")


def connect(proc, pipe):
    """The office's component context, once it listens on the pipe (a first start with a new profile
    restarts it once first). The caller's time limit bounds the wait."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            code = proc.poll()
            if code is not None:
                raise Failure(2, "LibreOffice si è chiuso (codice %d) prima di accettare il collegamento" % code)
            time.sleep(0.05)


def pages(doc):
    """The pages of a laid-out document, as its view counts them: the pages of its PDF. (A blank page
    that the layout inserts so that a section starts on an odd or even page is counted by the view
    and left out of the PDF; the program's documents have no such sections.)"""
    controller = doc.getCurrentController()
    count = controller.getPropertyValue("PageCount") if controller is not None else 0
    if not isinstance(count, int) or count < 1:
        raise RuntimeError("its pages cannot be counted")
    return count


def convert(proc, desktop, document, pdf):
    """Converts one document; False (and its error line) when it could not be."""
    try:
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(document), "_blank", 0,
                                           (prop("Hidden", True), prop("ReadOnly", True)))
        if doc is None:
            raise RuntimeError("it cannot be loaded")
        try:
            doc.storeToURL(uno.systemPathToFileUrl(pdf), (prop("FilterName", "writer_pdf_Export"),))
            count = pages(doc)
        finally:
            doc.close(True)
    except Exception as e:
        code = proc.poll()
        if code is not None:
            raise Failure(2, "LibreOffice si è chiuso (codice %d) durante la conversione di %s" % (code, document))
        # Whatever was written of its PDF (a part, or a whole one whose pages are unknown) is not left
        # to pass for one converted.
        try:
            os.remove(pdf)
        except OSError:
            pass
        why = getattr(e, "Message", "") or str(e) or type(e).__name__
        print("Errore: %s: %s" % (document, " ".join(why.split())), flush=True)
        return False
    print("Fatto: %d: %s" % (count, pdf), flush=True)
    return True


def keep_group():
    """Starts the keeper of this program's process group, where it leads one: a process that ends
    the group once this program has ended, killed or not, so that LibreOffice (which another process
    of its own runs, out of this program's reach once it is gone) ends with it. The keeper waits for
    the end of a pipe that only this program holds open, and holds nothing else."""
    if os.getpgrp() != os.getpid():
        return
    watch, held = os.pipe()
    if os.fork() == 0:
        try:
            os.closerange(0, watch)
            os.closerange(watch + 1, os.sysconf("SC_OPEN_MAX"))
            while os.read(watch, 1):
                pass
        finally:
            os.killpg(0, signal.SIGKILL)
            os._exit(0)
    os.close(watch)
    # held stays open, and ours alone (not inheritable), until this program ends.


def main():
    if len(sys.argv) != 3:
        raise Failure(2, "uso: office-convert.py CONVERTITORE PROFILO_URL < COPPIE")
    converter, profile = sys.argv[1:3]
    keep_group()
    pipe = "office-%d-%s" % (os.getpid(), secrets.token_hex(8))
    try:
        proc = subprocess.Popen(
            [converter, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
             "-env:UserInstallation=" + profile, "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdin=subprocess.DEVNULL, stdout=sys.stderr)
    except OSError as e:
        raise Failure(4, "impossibile avviare %s: %s" % (converter, e))
    desktop = None
    try:
        context = connect(proc, pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        failed = 0
        for document, pdf in pairs():
            if not convert(proc, desktop, document, pdf):
                failed += 1
    finally:
        # The office ends with the conversion, whatever ended it. Asked through the API when it is
        # connected; otherwise its launcher is asked to end, which ends the office with it.
        if proc.poll() is None and desktop is not None:
            try:
                desktop.terminate()
            except Exception:
                pass   # the connection goes as the office ends
        if proc.poll() is None and desktop is None:
            proc.terminate()
        proc.wait()
    return 1 if failed else 0


try:
    sys.exit(main())
except Failure as e:
    print("Errore: " + str(e), flush=True)
    sys.exit(e.code)
except Exception as e:
    # Python's own text is English: the kind of failure is enough for the message.
    print("Errore: errore imprevisto del convertitore (%s)" % type(e).__name__, flush=True)
    sys.exit(2)
