/*
 * Collects the parameters of the exchange-variation posting into FLctoConfig and runs
 * TnVariacaoCambialEmpresas with them. ValidarDado fills the configuration afresh and checks
 * selections and company access; ExecutarProcesso then passes it on together with the message list
 * and progress. DepoisConfigurar is separate from that path and publishes two panel actions for
 * looking up rates. Execution is one transaction, and a failure in it ends as a message in the
 * tree, not as an exception to the caller.
 */
#include "core/closing_groups/functional_currency/VornDPLancamentoVariacaoCambial_U.h"

#include "core/closing_groups/functional_currency/VornVariacaoCambialEmpresas_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

#include <tuple>

namespace vorn {
namespace {

constexpr const char* kClasseDPLancamentoVariacaoCambial = "TVornDPLancamentoVariacaoCambial";

// Each rate item has its own lookup on the same class. The key and link lists match by position:
// CODIGOMOEDA goes with pCodigoMoeda and the rate column with the rate item, VALORCOTACAO for
// purchase and VALORCOTACAOVENDA for sale. Renaming an alias means changing these lists, the Param
// calls and DepoisConfigurar together.
const fw::DeclaracaoProcesso kDeclDPLancamentoVariacaoCambial{
    .caption = "Lançamento Variação Cambial",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoFilial", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              {.alias = "pCodigoMoeda", .dicionario = "CODIGOMOEDA", .requerido = true},
              fw::ItemDataConsulta("pDataBase", "Data Base"),
              {.alias = "pCotacaoCompra",
               .caption = "Cotação Compra",
               .tipo = fw::TipoItemParam::Numero,
               .requerido = true,
               // Picked from the currency's quotations; the value stays editable.
               .consulta = {.classe = "TNurexDCCotacao",
                            .camposChave = "CODIGOMOEDA;VALORCOTACAO",
                            .camposLigacao = "pCodigoMoeda;pCotacaoCompra"}},
              {.alias = "pCotacaoVenda",
               .caption = "Cotação Venda",
               .tipo = fw::TipoItemParam::Numero,
               .requerido = true,
               // Picked from the currency's quotations; the value stays editable.
               .consulta = {.classe = "TNurexDCCotacao",
                            .camposChave = "CODIGOMOEDA;VALORCOTACAOVENDA",
                            .camposLigacao = "pCodigoMoeda;pCotacaoVenda"}},
              {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
              {.alias = "pComplemento", .caption = "Complemento", .tipo = fw::TipoItemParam::Texto}},
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Lançamento Variação Cambial",
               .ordem = 120}},
};

// A rate the user typed, in either decimal form; 0 when it is no number.
fw::Decimal CotacaoDigitada(const std::string& texto) {
    return fw::Decimal::TryParseAny(fw::Trim(texto)).value_or(fw::Decimal{});
}

} // namespace

TVornDPLancamentoVariacaoCambial::TVornDPLancamentoVariacaoCambial(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPLancamentoVariacaoCambial) {}

// Conversions in this method do not raise by themselves: a currency or rate that is no number
// becomes 0 and a text that is no date becomes the null date. The errors thrown here concern the
// selections and the access to companies.
void TVornDPLancamentoVariacaoCambial::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FLctoConfig.CodigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FLctoConfig.CodigoFilial = fw::Trim(Param("pCodigoFilial").GetAsString());
    FLctoConfig.CodigoMoeda = fw::InteiroOuZero(fw::Trim(Param("pCodigoMoeda").GetAsString()));
    FLctoConfig.DataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    FLctoConfig.CotacaoCompra = CotacaoDigitada(Param("pCotacaoCompra").GetAsString());
    FLctoConfig.CotacaoVenda = CotacaoDigitada(Param("pCotacaoVenda").GetAsString());
    FLctoConfig.ContaCtb = fw::Trim(Param("pContaCtb").GetAsString());
    FLctoConfig.Complemento = fw::Trim(Param("pComplemento").GetAsString());
    // The selections become conditions: a text outside their grammar stops here, as does a company the
    // user may not see.
    for (const auto& [alias, texto] : {std::pair{"pCodigoEmpresa", FLctoConfig.CodigoEmpresa},
                                       std::pair{"pCodigoFilial", FLctoConfig.CodigoFilial},
                                       std::pair{"pContaCtb", FLctoConfig.ContaCtb}}) {
        try {
            // The condition built is thrown away; only its success counts. The alias in the pair
            // sends the error to the item that holds the text, so a bad account selection is shown
            // on pContaCtb and not on the company.
            fw::FilterInterval("X", texto);
        } catch (const std::exception& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    // Reads the companies out of the selection just tested, so this call has to stay after the
    // loop.
    fw::ExigirEmpresas(GetSessao(), fw::LerEmpresas(FLctoConfig.CodigoEmpresa));
}

// A client that draws the panel itself (the browser) offers each rate's lookup as a button beside the run
// button: the rate chosen there is written into the item, so the action itself has nothing left to do.
void TVornDPLancamentoVariacaoCambial::DepoisConfigurar() {
    TnDMPowerParam::DepoisConfigurar();
    for (const auto& [nome, caption, alias] :
         {std::tuple{"ActCotacaoCompra", "Pesquisar Cotação Compra", "pCotacaoCompra"},
          std::tuple{"ActCotacaoVenda", "Pesquisar Cotação Venda", "pCotacaoVenda"}}) {
        // Adds the action only if the name is not there yet, so configuring again does not create
        // a second one. The empty handler is deliberate, as the action exists to be published.
        if (!FindAction(nome)) AddAction(nome, caption, [](fw::TnAction&) {});
        // Ties the action to its rate item by alias. This runs even when the action already
        // existed, so the link is set in both cases.
        PublicarAcaoPainel(nome, alias);
    }
}

void TVornDPLancamentoVariacaoCambial::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    try {
        // Declared inside the try so that it is destroyed before the handler runs. A failure in
        // any company therefore leaves the whole run unconfirmed, in contrast to the duplication
        // process, where each destination stands by itself.
        fw::Transacao transacao(GetSessao().GetConexao());
        TnVariacaoCambialEmpresas empresas(GetSessao(), FLctoConfig, GetMsgTreeLista(), Progresso());
        empresas.Executar();
        transacao.Confirmar();
    } catch (const std::exception& e) {
        // The exception is not thrown on, so the process returns normally to its caller. The
        // message in the tree is the sign of failure that this method leaves.
        MsgTree(fw::TipoMensagem::Erro,
                std::string("Encontrado problema ao gerar a variação cambial. ") + e.what());
    }
}

// Makes the process available under its class name, with actions derived from the same declaration
// that the constructor uses. The name constant appears in both arguments, which keeps the class
// and its actions in step.
static const fw::RegistrarClasse<TVornDPLancamentoVariacaoCambial> regDPLancamentoVariacaoCambial{
    kClasseDPLancamentoVariacaoCambial, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLancamentoVariacaoCambial, kClasseDPLancamentoVariacaoCambial)};

} // namespace vorn
