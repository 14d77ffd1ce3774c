#pragma once
// "Transferir Lançamentos Contábeis": moves the debit side, the credit side or both of one company's entries
// of a period from the current accounts to a new one (with the side's cost-centre and activity lines), or the
// entries to a new establishment, or both, in one transaction. Each side to move goes into a key set once
// and one change of the entry writer moves it, its lines following; a side whose other side already holds the
// new account, or that is reconciled, stays and is named in a kind-2 line. Each changed entry is stamped with
// the user and the time. One entry the entries' rules refuse (a closed period, the limited user's window, a
// closed batch) cancels the run with nothing written.
// The entries change through the entry writer: one entry the entries' rules refuse (a closed period, the
// limited user's window, a closed batch...) cancels the run with nothing written.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/TnDMPowerParam.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

class TVornDPTransferirLctoCtbContaCtb : public fw::TnDMPowerParam {
public:
    explicit TVornDPTransferirLctoCtbContaCtb(fw::Sessao& s);

protected:
    void ValidarDado() override;
    void ExecutarProcesso() override;

private:
    struct Contagem {
        std::int64_t lancamentos = 0;
        std::int64_t gerenciais = 0;
    };
    // Moves one side (debit true) of the selected entries; adds to the counts.
    void MoverLado(bool debito, const std::string& selecao, const fw::Valores& valores, Contagem& contagem);
    std::vector<std::pair<std::string, fw::Variant>> Carimbo() const;

    int empresa_ = 0;
    int tipoTransf_ = 1;
    int estabNovo_ = 0;
    std::int64_t contaNova_ = 0;
    fw::DataHora agora_;
};

} // namespace vorn
