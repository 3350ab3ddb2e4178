#pragma once

// What the plugin of the web engine offers the program (see WebView.h). Header only: the plugin
// knows nothing else of the program, and the program nothing of Qt WebEngine.

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtPlugin>

#include <functional>

class QSslCertificate;
class QWidget;

namespace platform {

// One page in its view.
class WebPage {
public:
    struct Events {
        std::function<void(bool ok)> loadFinished;
        std::function<void(const QString& title)> titleChanged;
        // A certificate the engine's own checks refused: true accepts it.
        std::function<bool(const QList<QSslCertificate>& chain, const QString& host)> certificate;
    };

    virtual ~WebPage() = default;
    // The view that shows the page; deleting it deletes the page.
    virtual QWidget* widget() = 0;
    virtual void setUrl(const QUrl& url) = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;
    virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// The plugin's root object.
class WebEngine {
public:
    virtual ~WebEngine() = default;
    // A page whose view is a child of parent, calling events as they happen.
    virtual WebPage* createPage(QWidget* parent, WebPage::Events events) = 0;
    // The engine and the browser it is built on ("Qt WebEngine 6.4.2 (Chromium 90.0.4430.228)").
    virtual QString version() const = 0;
};

} // namespace platform

#define QUORVA_WEBENGINE_IID "kr.quorva.WebEngine/1"
Q_DECLARE_INTERFACE(platform::WebEngine, QUORVA_WEBENGINE_IID)
