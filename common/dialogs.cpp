/*
 * Puts questions and messages to the user through Qt's modal dialogs or, in test mode, answers
 * them from queues without showing a window. Both ways share one TestState: a method first looks
 * at its switch, and when it is on records the text or caption, takes a queued answer and returns
 * before a widget is made. File dialogs, text prompts and lists draw on one queue in the order
 * they are asked, while yes/no questions have their own. Turning test mode on or off resets that
 * state, so answers are queued after the switch.
 */
#include "common/dialogs.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>
#include <optional>

namespace orvane {

namespace {

// In `answers`, an entry without a value is a cancel, which is not the same as an empty string
// typed and accepted.
struct TestState {
    bool on = false;
    QStringList shown;
    QStringList prompts;
    QList<std::optional<QString>> answers;
    QList<bool> questionAnswers;
    QStringList offered;
};

// Made at the first call and returned by reference, so that callers change the one instance. There
// is no lock: calls belong on the GUI thread, like the dialogs themselves.
TestState& state() {
    static TestState s;
    return s;
}

// Takes the answer out of the queue, so each serves once. An empty queue and a queued cancel look
// the same to the caller.
std::optional<QString> nextAnswer() {
    if (state().answers.isEmpty())
        return std::nullopt;
    return state().answers.takeFirst();
}

// What a save dialog among files shows: the folder's chain of parents, and
// in the folder only the files named.
class ShownFilesOnly : public QSortFilterProxyModel {
public:
    // The folder is cleaned here because the filter compares paths as strings; a trailing slash or
    // a ".." would make them differ.
    ShownFilesOnly(const QString& folder, const QStringList& shown, QObject* parent)
        : QSortFilterProxyModel(parent), m_folder(QDir::cleanPath(folder)), m_shown(shown) {}

protected:
    // Parents must pass too, since a tree view cannot reach a row whose parent is filtered out.
    // With the folder /home/a/textes, the directories /home, /home/a and textes itself pass, but
    // /home/a/text does not: the slash added before the prefix test stops half a name from
    // matching. Folders inside textes are refused.
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        const QString path = QDir::cleanPath(files->filePath(index));
        // The last test is for a root such as "/", which keeps its slash after cleaning; adding
        // another gives "//", a prefix of nothing.
        if (files->isDir(index))
            return m_folder == path || m_folder.startsWith(path + QLatin1Char('/')) ||
                   path.endsWith(QLatin1Char('/'));
        // Both tests are needed: a file of the same name in a parent folder stays hidden.
        return QFileInfo(path).absolutePath() == m_folder &&
               m_shown.contains(files->fileName(index));
    }

private:
    QString m_folder;
    QStringList m_shown;
};

} // namespace

void Dialogs::information(QWidget* parent, const QString& text, const QString& title) {
    if (state().on) {
        state().shown.append(text);
        return;
    }
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

bool Dialogs::question(QWidget* parent, const QString& text, const QString& title) {
    if (state().on) {
        state().shown.append(text);
        // The message is recorded even when no answer is queued, and the reply is then no.
        return state().questionAnswers.isEmpty() ? false : state().questionAnswers.takeFirst();
    }
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

QString Dialogs::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter) {
    if (state().on) {
        state().prompts.append(caption);
        return nextAnswer().value_or(QString());
    }
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QStringList Dialogs::getOpenFileNames(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter) {
    if (state().on) {
        state().prompts.append(caption);
        // Skipping empty parts makes a cancel an empty list, not a list holding one empty string.
        return nextAnswer().value_or(QString()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

QString Dialogs::getSaveFileName(QWidget* parent, const QString& caption, const QString& path,
                                 const QString& filter) {
    if (state().on) {
        state().prompts.append(caption);
        return nextAnswer().value_or(QString());
    }
    return QFileDialog::getSaveFileName(parent, caption, path, filter);
}

QString Dialogs::getSaveFileNameAmong(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter,
                                      const QStringList& shown) {
    if (state().on) {
        state().prompts.append(caption);
        state().offered = shown;
        return nextAnswer().value_or(QString());
    }
    QFileDialog dialog(parent, caption, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The filter model needs the toolkit's own dialog; the question about
    // replacing a text is the caller's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The dialog owns the filter and gives it its own file system model as source.
    dialog.setProxyModel(new ShownFilesOnly(folder, shown, &dialog));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString Dialogs::getText(QWidget* parent, const QString& title, const QString& label,
                         const QString& text, bool* ok, bool password) {
    if (state().on) {
        state().prompts.append(label);
        // Kept as an optional so that `ok` can tell a cancel from an empty text that was accepted.
        const std::optional<QString> answer = nextAnswer();
        if (ok)
            *ok = answer.has_value();
        return answer.value_or(QString());
    }
    return QInputDialog::getText(parent, title, label,
                                 password ? QLineEdit::Password : QLineEdit::Normal, text, ok);
}

QString Dialogs::getItem(QWidget* parent, const QString& title, const QString& label,
                         const QStringList& items) {
    if (state().on) {
        state().prompts.append(label);
        state().offered = items;
        const QString answer = nextAnswer().value_or(QString());
        // A queued answer that is not in the list counts as a cancel, since a user could not have
        // picked it.
        return items.contains(answer) ? answer : QString();
    }
    // On a cancel Qt still returns the preselected first item, so only `ok` tells whether
    // something was chosen.
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, title, label, items, 0, false, &ok);
    return ok ? chosen : QString();
}

namespace {

// « Supprimer » gives "ButtonSupprimer": the caption without its accents.
QString actionButtonName(const QString& action) {
    QString plain;
    // Form D splits "é" into "e" and a combining accent, and the accent fails the ASCII test.
    // Spaces and punctuation go as well: "Créer 2" gives "ButtonCreer2". Captions that differ only
    // in dropped characters get the same name.
    for (const QChar c : action.normalized(QString::NormalizationForm_D))
        if (c.isLetterOrNumber() && c.unicode() < 128)
            plain += c;
    return QStringLiteral("Button") + plain;
}

} // namespace

Dialogs::ItemAction Dialogs::getItemAction(QWidget* parent, const QString& title,
                                           const QString& label, const QStringList& items,
                                           const QStringList& actions) {
    if (state().on) {
        state().prompts.append(label);
        state().offered = items;
        // Empty parts are kept here, so there is a first element even after a cancel.
        // "Livre\nSupprimer" gives the item Livre and the action Supprimer; "Livre" alone takes
        // the first action. An item or action that was not offered gives the empty result.
        const QStringList answer = nextAnswer().value_or(QString()).split(QLatin1Char('\n'));
        const QString action = answer.size() > 1 ? answer.at(1) : actions.value(0);
        if (!items.contains(answer.at(0)) || !actions.contains(action))
            return {};
        return {answer.at(0), action};
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(label, &dialog));
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("ListeChoix"));
    list->addItems(items);
    // A row is current from the start, so a button can be pressed without clicking in the list
    // first. An empty list has no current item, which the test after exec() turns into a cancel.
    list->setCurrentRow(0);
    layout->addWidget(list);
    auto* buttons = new QHBoxLayout;
    QString pressed;
    for (const QString& action : actions) {
        auto* button = new QPushButton(action, &dialog);
        button->setObjectName(actionButtonName(action));
        // `pressed` can be captured by reference because exec() ends before this function returns;
        // `action` is copied, as the loop variable lasts one turn. The caption is stored before
        // accept() closes the dialog.
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, action] {
            pressed = action;
            dialog.accept();
        });
        buttons->addWidget(button);
    }
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), &dialog);
    cancel->setObjectName(QStringLiteral("ButtonAnnuler"));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // With no actions, value(0) is empty and the double click ends as a cancel.
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, [&] {
        pressed = actions.value(0);
        dialog.accept();
    });
    // Hiding the dialog does not destroy its children, so the list can still be read here.
    if (dialog.exec() != QDialog::Accepted || !list->currentItem() || pressed.isEmpty())
        return {};
    return {list->currentItem()->text(), pressed};
}

void Dialogs::setTestMode(bool on) {
    // Messages, prompts and queued answers are dropped whichever way the switch goes, so one test
    // leaves nothing to the next.
    state() = TestState{};
    state().on = on;
}
bool Dialogs::testMode() {
    return state().on;
}
QStringList Dialogs::shownMessages() {
    return state().shown;
}
QString Dialogs::lastMessage() {
    return state().shown.isEmpty() ? QString() : state().shown.last();
}
void Dialogs::clearShownMessages() {
    state().shown.clear();
}
void Dialogs::queueAnswer(const QString& answer) {
    state().answers.append(answer);
}
// Takes a place in the queue like an answer, so a cancel can come between two answers.
void Dialogs::queueCancel() {
    state().answers.append(std::nullopt);
}
void Dialogs::queueQuestionAnswer(bool yes) {
    state().questionAnswers.append(yes);
}
// Empties both queues but keeps what was recorded and leaves test mode as it is.
void Dialogs::clearQueuedAnswers() {
    state().answers.clear();
    state().questionAnswers.clear();
}
QStringList Dialogs::askedPrompts() {
    return state().prompts;
}
// Holds one list, replaced by the next one offered; the other file dialogs and text prompts leave
// it alone.
QStringList Dialogs::lastOfferedItems() {
    return state().offered;
}

} // namespace orvane
