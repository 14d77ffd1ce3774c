#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequestEnviarEscritorio_U.h"

#include "framework/base/Texto.h"
#include "reconciliation/open_finance_cards/RespostaOpenFinance.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceAPIFuncoes_U.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiRequest_U.h"

namespace vorn {

TVornOpenFinanceApiRequestEnviarEscritorio::TVornOpenFinanceApiRequestEnviarEscritorio(
    TVornOpenFinanceApiRequest& api, fw::Conexao& con, const fw::ChaveCifra& cifra)
    : api_(api), con_(con), cifra_(cifra) {}

bool TVornOpenFinanceApiRequestEnviarEscritorio::Executar() {
    const auto& escritorio = api_.Escritorio();
    fw::TnApiRequest requisicao(fw::MetodoHttp::Post, {"api", "v1", "cliente", "inserir"});
    requisicao.SetCorpo({{"razaoSocial", escritorio.nome},
                         {"inscricaoFederal", fw::LimparStrToInteger(escritorio.cnpj)},
                         {"morvaneId", escritorio.codigo}});
    const auto dados = api_.Enviar(requisicao, false);
    if (!dados) return false;
    std::string chave;
    try {
        if (!dados->is_object())
            throw ERespostaOpenFinance("O campo \"data\" da resposta do serviço não é um objeto");
        chave = TextoOpenFinance(*dados, "chavePrivada");
        if (fw::Trim(chave).empty())
            throw ERespostaOpenFinance("O campo \"chavePrivada\" da resposta do serviço está vazio");
    } catch (const ERespostaOpenFinance& e) {
        api_.AvisarRespostaInvalida(e.what());
        return false;
    }
    TnOpenFinanceFuncoes::GravarChaveEscritorio(con_, chave, cifra_);
    return true;
}

} // namespace vorn
