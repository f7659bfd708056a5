#pragma once
// Every message box, file dialog and text prompt of both programs goes
// through here, so that tests can read what was shown and answer in advance.

#include <QString>
#include <QStringList>

class QWidget;

namespace orvane {

class Dialogs {
public:
    // Message box with one OK button.
    static void information(QWidget* parent, const QString& text,
                            const QString& title = QStringLiteral("Orvane"));
    // Yes / No question; true for yes.
    static bool question(QWidget* parent, const QString& text,
                         const QString& title = QStringLiteral("Orvane"));
    // Empty string when cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter);
    // Several files; empty when cancelled. In test mode a queued answer holds
    // the paths one a line.
    static QStringList getOpenFileNames(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter);
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                   const QString& filter);
    // The same, with the folder showing only the files named in `shown` (and
    // no other folder to go into); a new name can still be typed. In test
    // mode `shown` is what lastOfferedItems() gives.
    static QString getSaveFileNameAmong(QWidget* parent, const QString& caption,
                                        const QString& folder, const QString& filter,
                                        const QStringList& shown);
    // ok is false when cancelled.
    static QString getText(QWidget* parent, const QString& title, const QString& label,
                           const QString& text, bool* ok, bool password = false);
    // One of `items`, chosen in a list; empty when cancelled.
    static QString getItem(QWidget* parent, const QString& title, const QString& label,
                           const QStringList& items);
    // One of `items`, chosen in a list, and what to do with it: the caption
    // of the button pressed among `actions` (a double click is the first
    // one). Both empty when cancelled. In test mode a queued answer holds
    // the item, then on a second line the button's caption; the first
    // action when there is no second line.
    struct ItemAction {
        QString item;
        QString action;
    };
    static ItemAction getItemAction(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, const QStringList& actions);

    // --- test hooks -------------------------------------------------------
    // In test mode nothing is shown: messages are recorded and the queued
    // answers are used in order (no queued answer means "cancel" / "no").
    static void setTestMode(bool on);
    static bool testMode();
    static QStringList shownMessages();
    static QString lastMessage();
    static void clearShownMessages();
    static void queueAnswer(const QString& answer); // file dialogs and text prompts
    static void queueCancel();                      // next file dialog or prompt is cancelled
    static void queueQuestionAnswer(bool yes);
    static void clearQueuedAnswers();
    // Captions of the file dialogs and prompts asked so far, in order.
    static QStringList askedPrompts();
    // The items the last list, or the last save dialog among files, offered.
    static QStringList lastOfferedItems();
};

} // namespace orvane
