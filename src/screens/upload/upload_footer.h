#pragma once

#include "screens/upload/upload_form_text.h"

#include <QWidget>

#include <optional>

class BrandButton;
class QLabel;

// The bar under the upload screen, outside its scrolling column, so the main
// action never hides below the fold: the close action ("Cancel", "Hide" or
// "Done") beside the start button, and the form's status, error and failure
// lines before them. The start button shows only while the form does.
class UploadFooter : public QWidget {
    Q_OBJECT
public:
    struct Model {
        QString closeLabel;
        // None while the form isn't shown: no start button, no lines.
        std::optional<UploadFormText::StartButton> start;
        std::optional<UploadFormText::StatusLine> status;
        std::optional<QString> error;
        std::optional<QString> failure;
    };

    explicit UploadFooter(QWidget *parent = nullptr);

    void display(const Model &model);

Q_SIGNALS:
    void closeTapped();
    void startTapped();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BrandButton *m_close = nullptr;
    BrandButton *m_start = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_failure = nullptr;
};
