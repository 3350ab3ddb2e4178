# Converts a batch of documents to PDF in one start of LibreOffice, driven through its UNO API.
#
#   python3 -I office-convert.py CONVERTER PROFILE_URL LIST
#
# CONVERTER is the LibreOffice program, PROFILE_URL the file URL of the profile folder it runs with,
# LIST a UTF-8 file whose lines name, in pairs, a document and the PDF to write for it. LibreOffice
# starts once, headless, listening on a pipe of a name of its own; each document is loaded hidden
# and read-only, stored as PDF and closed; then LibreOffice is ended. LibreOffice's own command-line
# conversion cannot do this for large batches: it drops what lies beyond about 250 arguments.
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
# as a group of its own), which holds LibreOffice too. The caller's time limit bounds every wait.

import os
import secrets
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


def read_pairs(list_file):
    # Lines end at "\n" alone: a "\r" belongs to a name.
    with open(list_file, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 2 != 0:
        raise Failure(2, "l'elenco dei documenti non accoppia ogni documento al suo PDF")
    return list(zip(lines[0::2], lines[1::2]))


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


def convert(proc, desktop, pairs):
    """Converts each document; returns how many could not be."""
    failed = 0
    for document, pdf in pairs:
        try:
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(document), "_blank", 0,
                                               (prop("Hidden", True), prop("ReadOnly", True)))
            if doc is None:
                raise RuntimeError("it cannot be loaded")
            try:
                doc.storeToURL(uno.systemPathToFileUrl(pdf), (prop("FilterName", "writer_pdf_Export"),))
            finally:
                doc.close(True)
        except Exception as e:
            code = proc.poll()
            if code is not None:
                raise Failure(2, "LibreOffice si è chiuso (codice %d) durante la conversione di %s" % (code, document))
            why = getattr(e, "Message", "") or str(e) or type(e).__name__
            print("Errore: %s: %s" % (document, " ".join(why.split())), flush=True)
            failed += 1
    return failed


def main():
    if len(sys.argv) != 4:
        raise Failure(2, "uso: office-convert.py CONVERTITORE PROFILO_URL ELENCO")
    converter, profile, list_file = sys.argv[1:4]
    pairs = read_pairs(list_file)
    pipe = "office-%d-%s" % (os.getpid(), secrets.token_hex(8))
    try:
        proc = subprocess.Popen(
            [converter, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
             "-env:UserInstallation=" + profile, "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
            stdin=subprocess.DEVNULL)
    except OSError as e:
        raise Failure(4, "impossibile avviare %s: %s" % (converter, e))
    desktop = None
    try:
        context = connect(proc, pipe)
        desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        failed = convert(proc, desktop, pairs)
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
