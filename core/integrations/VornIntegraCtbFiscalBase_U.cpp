#include "core/integrations/VornIntegraCtbFiscalBase_U.h"

#include "framework/db/Conexao.h"
#include "framework/messages/Progresso.h"

namespace vorn {

IIntegrarCtbFiscal& TVornIntegraCtbFiscalBase::ComParametros(const TRecordParametros& parametros) {
    FParams = parametros;
    return *this;
}

int TVornIntegraCtbFiscalBase::IntegrarDados(fw::Conexao& con, fw::IProgresso& progresso) {
    progresso.Parcial(0, 0, GetMensagemProgresso());
    FQtdRegistros = 0;
    // The first sequence is taken while the earlier rows still exist, as the fiscal module numbers them.
    PrepararInsercao(con);
    ExcluirIntegracaoAnterior(con);
    InserirDados(con, progresso);
    progresso.Parcial(0, 0, {});
    return FQtdRegistros;
}

void TVornIntegraCtbFiscalBase::InserirDados(fw::Conexao& con, fw::IProgresso& progresso) {
    std::optional<LancamentoCtbFis> ultimo;
    for (;;) {
        auto lote = CarregarLancamentosCtb(con, ultimo ? &*ultimo : nullptr);
        if (lote.empty()) return;
        for (const auto& lancamento : lote) {
            InserirRegistro(lancamento);
            ++FQtdRegistros;
        }
        ultimo = std::move(lote.back());
        progresso.Parcial(FQtdRegistros, 0, GetMensagemProgresso());
    }
}

} // namespace vorn
