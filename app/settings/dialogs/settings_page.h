// What the pages of the settings sheets share: a page that loads when first shown, checks its values when
// it is left, and stores them on OK; a colour button; and the reading of numbers typed by the user.
// Interface thread only.
#pragma once

#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace tamsor {

// Decimal reading as the edits of these pages do it: leading blanks skipped, an optional sign, digits up to
// the first other character; 0 without digits. Saturates instead of wrapping.
std::int64_t ReadDecimal(const QString& text);
std::uint32_t ReadUnsigned(const QString& text);

// A page of a sheet. The sheet loads a page when it is first shown, asks it whether it may be left, and on
// OK stores the pages that were shown.
class CSettingsPage : public QWidget {
    Q_OBJECT

public:
    CSettingsPage(const QString& caption, int helpContext, QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }
    int HelpContext() const { return helpContext_; }
    bool WasShown() const { return shown_; }
    bool IsModified() const { return modified_; }

    // Loads on first use.
    void EnsureLoaded();
    // False keeps the user on the page; the page has said why.
    virtual bool Validate() { return true; }
    virtual void Commit() {}

signals:
    void Modified();

protected:
    virtual void Load() {}
    void SetModified(bool modified = true);

private:
    QString caption_;
    int helpContext_;
    bool shown_ = false;
    bool modified_ = false;
};

// Ties controls to values, for pages that do no more than show and store them.
class CValueBindings {
public:
    void Bind(QCheckBox* box, std::function<bool()> get, std::function<void(bool)> set);
    // The edit accepts digits only, and Up and Down step it through the range; the value is checked against
    // the range when stored.
    void BindNumber(QLineEdit* edit, std::function<std::int64_t()> get, std::function<void(std::int64_t)> set,
                    std::int64_t minimum, std::int64_t maximum, QString name);
    void Show() const;
    // False, with the message shown and the edit focused, when a number is out of its range.
    bool Check(QWidget* owner) const;
    void Store() const;

private:
    struct Binding {
        std::function<void()> show;
        std::function<std::optional<QString>()> check;
        QWidget* control;
        std::function<void()> store;
    };
    std::vector<Binding> bindings_;
};

// The message a range check gives.
QString RangeMessage(std::int64_t minimum, std::int64_t maximum);

// A button that shows a colour and lets the user pick another; a read-only one offers no palette.
class CColorButton : public QToolButton {
    Q_OBJECT

public:
    explicit CColorButton(const QString& title, QWidget* parent = nullptr);

    std::uint32_t GetColor() const { return color_; }  // 0x00BBGGRR
    void SetColor(std::uint32_t color);
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool IsReadOnly() const { return readOnly_; }
    // Offered in the picker besides the standard colours.
    void SetDocumentColors(std::vector<std::uint32_t> colors) { documentColors_ = std::move(colors); }

signals:
    // The user picked a colour.
    void ColorChosen(std::uint32_t color);

private:
    void Pick();

    QString title_;
    std::uint32_t color_ = 0;
    bool readOnly_ = false;
    std::vector<std::uint32_t> documentColors_;
};

}  // namespace tamsor
