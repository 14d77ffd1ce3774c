#pragma once
// What the journal-entry module's delete chain and transactions keep between a dataset event and the
// apply of the change log; shared by the delete, transaction and validation units only.

#include "entries/journal/VornDMLctoCtb_U.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <memory>

namespace vorn {

struct TVornDMLctoCtb::TEstadoExclusaoLctoCtb {
    // A row re-dated with the rest of its transaction: its transaction and the new date.
    struct DataTransacao {
        std::int64_t transacao = 0;
        fw::Data data;
    };

    explicit TEstadoExclusaoLctoCtb(TVornDMLctoCtb& dm) : servico(dm.GetSessao(), dm.ServicoLctoCtbExcl()) {}

    // The import numbering of the company, made on first use.
    fw::TnControleTransacao& ControleTransacao(fw::Conexao& con, int empresa) {
        if (!controleTransacao) controleTransacao = std::make_unique<fw::TnControleTransacao>(con);
        if (controleTransacao->GetCodigoEmpresa() != empresa) controleTransacao->SetCodigoEmpresa(empresa);
        return *controleTransacao;
    }

    TnServicoExclusaoLctoCtb servico;
    std::unique_ptr<fw::TnControleTransacao> controleTransacao;
    // The answers of each row's delete questions, taken by the apply of its delete.
    std::map<TChaveLctoCtb, TOpcoesExclusaoLctoCtb> exclusoes;
    // The rows whose post moves the other rows of their transaction, taken by the apply of their change.
    std::map<TChaveLctoCtb, DataTransacao> datas;
};

} // namespace vorn
