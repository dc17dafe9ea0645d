#pragma once

#include "ui/Dialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

// Stands in for the user at the message boxes: records what was shown and answers from a script
// (OK for plain boxes and Yes for confirmations when the script is empty; the colour dialog is
// cancelled). Installed for its lifetime.
class TScriptedDialogs : public TDialogs {
public:
    struct TShown {
        TMsgDlgType Type;
        QString Message;
    };

    TScriptedDialogs() { SetDialogs(this); }
    ~TScriptedDialogs() override { SetDialogs(nullptr); }

    TModalResult MessageDlg(const QString& message, TMsgDlgType type) override
    {
        Shown.push_back({type, message});
        if (!Answers.empty()) {
            const TModalResult answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        return type == TMsgDlgType::mtConfirmation ? TModalResult::mrYes : TModalResult::mrOk;
    }

    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override
    {
        Prompts << caption + QLatin1Char('|') + prompt;
        if (Inputs.empty())
            return false;
        value = Inputs.front();
        Inputs.pop_front();
        return true;
    }

    // The colour chosen next; cancelled when none is scripted.
    bool ColorDialog(TColor& color) override
    {
        ColorsOffered.push_back(color);
        if (Colors.empty())
            return false;
        color = Colors.front();
        Colors.pop_front();
        return true;
    }

    std::vector<TShown> Shown;
    std::deque<TModalResult> Answers;
    std::deque<QString> Inputs;
    QStringList Prompts;
    std::deque<TColor> Colors;
    std::vector<TColor> ColorsOffered;
};

} // namespace testsupport
