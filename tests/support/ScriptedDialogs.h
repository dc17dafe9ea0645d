#pragma once

#include "ui/Dialogs.h"

#include <QStringList>
#include <deque>
#include <vector>

namespace testsupport {

// Stands in for the user at the message boxes: records what was shown and answers from a script
// (OK for plain boxes and Yes for confirmations when the script is empty; the colour and save-file
// dialogs are cancelled). Installed for its lifetime.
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

    // The file name chosen next in a save-file dialog; cancelled when none is scripted.
    bool SaveFileName(const QString& caption, const QString& filter, QString& fileName) override
    {
        SaveFilePrompts << caption + QLatin1Char('|') + filter + QLatin1Char('|') + fileName;
        if (SaveFiles.empty())
            return false;
        fileName = SaveFiles.front();
        SaveFiles.pop_front();
        return true;
    }

    // The messages shown since the last call, which are then forgotten; with `ConTipo`, each as
    // "kind:message", the kind one of avviso, errore, domanda, informazione.
    QStringList Mostrati(bool ConTipo = false)
    {
        QStringList mostrati;
        for (const TShown& box : Shown)
            mostrati << (ConTipo ? Tipo(box.Type) + QLatin1Char(':') : QString()) + box.Message;
        Shown.clear();
        return mostrati;
    }

    static QString Tipo(TMsgDlgType ATipo)
    {
        switch (ATipo) {
        case TMsgDlgType::mtWarning:
            return QStringLiteral("avviso");
        case TMsgDlgType::mtError:
            return QStringLiteral("errore");
        case TMsgDlgType::mtConfirmation:
            return QStringLiteral("domanda");
        case TMsgDlgType::mtInformation:
            break;
        }
        return QStringLiteral("informazione");
    }

    std::vector<TShown> Shown;
    std::deque<TModalResult> Answers;
    std::deque<QString> Inputs;
    QStringList Prompts;
    std::deque<TColor> Colors;
    std::vector<TColor> ColorsOffered;
    std::deque<QString> SaveFiles;
    // Each save-file dialog opened, as "caption|filter|file name offered".
    QStringList SaveFilePrompts;
};

} // namespace testsupport
