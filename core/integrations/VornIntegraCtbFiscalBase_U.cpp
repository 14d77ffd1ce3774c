/*
 * Runs a fiscal integration in a fixed order: first sequence, removal of the earlier run's rows,
 * streaming read with inserts, final flush. ComParametros has to come first, because the steps a
 * kind supplies read the parameters it stores. The row count starts at zero on each run, so one
 * service can run again.
 */
#include "core/integrations/VornIntegraCtbFiscalBase_U.h"

#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/messages/Progresso.h"

namespace vorn {
namespace {

constexpr int kLancamentosPorProgressoCtbFis = 5000;

} // namespace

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
    const auto leitura = CarregarLancamentosCtb(con);
    while (leitura->Proximo()) {
        InserirRegistro(con, LancamentoCorrente(*leitura));
        if (++FQtdRegistros % kLancamentosPorProgressoCtbFis == 0)
            progresso.Parcial(FQtdRegistros, 0, GetMensagemProgresso());
    }
    // Hands over the rows a kind still holds; without it the last partial block would be lost.
    ConcluirInsercao(con);
}

} // namespace vorn
