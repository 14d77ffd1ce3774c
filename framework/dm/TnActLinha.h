#pragma once
// An action over the current row of a dataset (its master): enabled only while the dataset has a current
// row, and, with a visibility condition (CondicaoLinha), shown and run only on the rows that meet it.
// Without a master it behaves as a plain action.

#include "framework/dm/CondicaoLinha.h"
#include "framework/dm/TnAction.h"

#include <string>
#include <string_view>

namespace fw {

class TnClientDataSet;

class TnActLinha : public TnAction {
public:
    TnActLinha(std::string nome, std::string caption, TnClientDataSet* mestre, Evento onExecute = {});

    // The dataset must outlive the action.
    void SetMestre(TnClientDataSet& mestre) { mestre_ = &mestre; }
    TnClientDataSet* Mestre() const { return mestre_; }

    // Compiled here: a bad text raises ECondicaoInvalida; a condition without a master raises ENError.
    void SetCondicaoVisivel(std::string_view texto);

    // The master is open and has rows.
    bool TemLinhaAtual() const;
    // Also needs a current row that meets the condition, when there is a master.
    bool Enabled() const override;
    bool Visible() const override;

protected:
    // The master, raising ENError when there is none or it has no current row.
    TnClientDataSet& LinhaAtual() const;

private:
    bool AtendeCondicao() const;

    TnClientDataSet* mestre_;
    CondicaoLinha condicao_;
};

} // namespace fw
