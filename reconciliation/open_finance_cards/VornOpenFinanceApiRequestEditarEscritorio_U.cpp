/*
 * Sends the office's current name, CNPJ and code to the service in one PUT and, if it is accepted,
 * leaves two messages for the user. The office data comes from the shared request object, not from
 * parameters.
 */
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEditarEscritorio_U.h"

#include "framework/base/Texto.h"
#include "framework/messages/ControleMensagem.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

namespace vorn {

TVornOpenFinanceApiRequestEditarEscritorio::TVornOpenFinanceApiRequestEditarEscritorio(
    TVornOpenFinanceApiRequest& api)
    : api_(api) {}

bool TVornOpenFinanceApiRequestEditarEscritorio::Executar() {
    const auto& escritorio = api_.Escritorio();
    fw::TnApiRequest requisicao(fw::MetodoHttp::Put, {"api", "v1", "Cliente", "Editar"});
    requisicao.SetCorpo({{"razaoSocial", escritorio.nome},
                         {"inscricaoFederal", fw::LimparStrToInteger(escritorio.cnpj)},
                         {"morvaneId", escritorio.codigo}});
    if (!api_.EnviarEnvelopeSilencioso(requisicao)) return false;
    // The first message explains why the token could not be generated and the second asks the user
    // to run the routine again, because nothing here repeats the interrupted work.
    api_.Mensagens().AddConfirmacao("Atenção: Não foi possível gerar o token de autenticação do escritório, "
                                    "pois foi  identificada alteração no CNPJ.");
    api_.Mensagens().AddAviso(
        "Alteração de CNPJ do Escritório realizado com sucesso! Execute a rotina novamente!");
    return true;
}

} // namespace vorn
