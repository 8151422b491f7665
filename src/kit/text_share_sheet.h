#pragma once

#include <QDialog>
#include <QUrl>

class UIApplication;

// Shows a text (an invitation for someone without the program) and lets the
// user pass it on: "Email" opens a new message holding the text in the mail
// client, "Copy" puts it on the clipboard and keeps the sheet open, "Done"
// and Escape close. Return runs "Email".
class TextShareSheet : public QDialog {
    Q_OBJECT
public:
    TextShareSheet(const QString &text, UIApplication &application, QWidget *parent = nullptr);

    // A mailto: address whose body is exactly the text: every character that
    // could end the body or start another field (&, #, +, =, line breaks) is
    // percent-encoded, so the text can't add recipients or headers.
    static QUrl mailUrl(const QString &text);

private:
    QString m_text;
    UIApplication &m_application;
};
