#pragma once

// What the database update asks of the window in front of which it runs (the main window
// implements it): the window itself, parent of the update's windows, whose title names the
// installation ("SERVER" or "CLIENT"); its wait panel, shown with a caption while the update runs,
// to which the loads report; and its HTTP client, whose request the panel's button cancels.

#include <QString>

class ClientServizio;
class QWidget;

namespace platform {
class Progress;
}

class FinestraAggiornamento {
public:
    virtual QWidget& finestraAggiornamento() = 0;
    virtual void mostraAttesaAggiornamento(const QString& didascalia) = 0;
    virtual void nascondiAttesaAggiornamento() = 0;
    virtual platform::Progress& progressoAggiornamento() = 0;
    virtual ClientServizio& clientAggiornamento() = 0;

protected:
    ~FinestraAggiornamento() = default;
};
