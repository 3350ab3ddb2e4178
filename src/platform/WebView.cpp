#include "platform/WebView.h"

#include "platform/WebEngine.h"
#include "platform/WebEngineLoader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QTimer>
#include <QVBoxLayout>

// Qt's own, exported by QtGui and declared in its private headers: the context that every OpenGL
// context of the process shares with. Qt WebEngine expects it to exist before it loads.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace platform {

namespace {

// A program linked with Qt WebEngine gets the shared context made when its application object is
// built; loaded later, the engine finds none and fails. The same is made here, once, before it loads
// (on a platform without OpenGL the context stays invalid, and the engine draws without it, as it
// would anyway).
void shareContext()
{
    if (qt_gl_global_share_context() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

platform::WebEngine* engine()
{
    shareContext();
    return WebEngineLoader::engine();
}

} // namespace

WebView::WebView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (platform::WebEngine* e = engine()) {
        WebPage::Events events;
        events.loadFinished = [this](bool ok) { emit loadFinished(ok); };
        events.titleChanged = [this](const QString& title) { emit titleChanged(title); };
        events.certificate = [this](const QList<QSslCertificate>& chain, const QString& host) {
            return m_check && m_check(chain, host);
        };
        m_page = e->createPage(this, std::move(events));
        layout->addWidget(m_page->widget());
    } else {
        auto* missing = new QLabel(QStringLiteral("Impossibile mostrare le pagine web: il componente Qt WebEngine "
                                              "non è installato o non può essere caricato."),
                               this);
        missing->setObjectName(QStringLiteral("WebViewAssente"));
        missing->setAlignment(Qt::AlignCenter);
        missing->setWordWrap(true);
        layout->addWidget(missing);
    }
}

WebView::~WebView()
{
    // The page's view goes first, while the events it may still call have their receiver.
    if (m_page)
        delete m_page->widget();
}

void WebView::setUrl(const QUrl& url)
{
    m_url = url;
    if (m_page) {
        m_page->setUrl(url);
        return;
    }
    QTimer::singleShot(0, this, [this] { emit loadFinished(false); });
}

QUrl WebView::url() const
{
    return m_page ? m_page->url() : m_url;
}

QString WebView::title() const
{
    return m_page ? m_page->title() : QString();
}

void WebView::runJavaScript(const QString& script, std::function<void(const QVariant&)> done)
{
    if (m_page) {
        m_page->runJavaScript(script, std::move(done));
        return;
    }
    QTimer::singleShot(0, this, [done = std::move(done)] {
        if (done)
            done(QVariant());
    });
}

void WebView::setCertificateCheck(CertificateCheck check)
{
    m_check = std::move(check);
}

QString WebView::engineVersion()
{
    platform::WebEngine* e = engine();
    return e ? e->version() : QString();
}

} // namespace platform
