#pragma once

// "Impostazione Proxy": whether the computer reaches the Internet through a proxy server and
// which one. Stores the per-user values "Proxy" and "Porta"; an empty "Proxy" means that the
// system's own settings apply.

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class FrmProxy : public QDialog {
    Q_OBJECT
public:
    // Connection flags as the check reports them.
    static constexpr quint32 ConnessioneModem = 1;
    static constexpr quint32 ConnessioneLan = 2;
    static constexpr quint32 ConnessioneProxy = 4;

    explicit FrmProxy(QWidget* parent);

    // True when the connection flags of this computer have a bit in common with maschera.
    static bool ControllaStato(quint32 maschera);
    // Where ControllaStato takes the flags from; tests set their own, empty restores the system's.
    static void impostaRilevatore(std::function<quint32()> rilevatore);

    int contestoAiuto() const { return m_contestoAiuto; }

    QRadioButton* optProxy_0 = nullptr;   // optProxy(0): "Utilizza un server Proxy"
    QRadioButton* optProxy_1 = nullptr;   // optProxy(1): the system's settings
    QLineEdit* txtproxy = nullptr;
    QLineEdit* TxtPorta = nullptr;
    QPushButton* CmdControlla = nullptr;
    QToolButton* ImgOk = nullptr;
    QToolButton* ImgAnn = nullptr;

    void CmdControlla_Click();
    void ImgOk_Click();
    void ImgAnn_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void scegliProxy(bool proxy);
    int m_contestoAiuto = 0;
};
