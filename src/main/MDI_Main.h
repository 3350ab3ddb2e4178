#pragma once

// The frame: a maximised background window behind the program's windows. It holds no child
// windows; each activation closes the splash window and shows the main window, which is a
// top-level window of its own. It has no control box: the window manager's close is ignored.

#include <QMainWindow>

class MDI_Main : public QMainWindow {
    Q_OBJECT
public:
    // The one frame, created on first use (not shown).
    static MDI_Main& istanza();
    static MDI_Main* esistente();
    // Destroys the frame (the program's end; tests).
    static void rilascia();

    ~MDI_Main() override;

    // What every activation of the frame does; Qt's activation event runs it.
    void Form_Activate();

    // Makes a top-level window of the program belong to the frame for the window manager (its
    // transient parent), without the frame owning the widget.
    void appartieneAllaCornice(QWidget& finestra);

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit MDI_Main(QWidget* parent = nullptr);
    void attivazioneDifferita();

    bool m_inAttivazione = false;
    bool m_mostrata = false;
};
