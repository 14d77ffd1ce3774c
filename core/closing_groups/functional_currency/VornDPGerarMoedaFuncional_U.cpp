/*
 * Collects and checks the parameters of the functional-currency run, then hands them to
 * TVornGerarMoedaFuncional, which does the conversion. ValidarDado stores trimmed texts and parsed
 * dates in member fields, and ExecutarProcesso copies these into the worker, so validation has to
 * come first. The company, establishment and account selections stay as text and are tested here
 * for syntax. No exception is caught during execution: a failure leaves before Confirmar and goes
 * to the caller.
 */
#include "core/closing_groups/functional_currency/VornDPGerarMoedaFuncional_U.h"

#include "core/closing_groups/functional_currency/VornGerarMoedaFuncional_U.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/dm/ItensPainelConsulta.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"

namespace vorn {
namespace {

constexpr const char* kClasseDPGerarMoedaFuncional = "TVornDPGerarMoedaFuncional";

// Establishment and account are not marked as required, so a run may leave them blank; company and
// the answer on existing entries are required.
const fw::DeclaracaoProcesso kDeclDPGerarMoedaFuncional{
    .caption = "Gerar Moeda Funcional",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEstab", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOESTAB"},
              fw::ItemDataConsulta("pDataInicial", "Data Inicial"),
              fw::ItemDataConsulta("pDataFinal", "Data Final"),
              {.alias = "pContaCtb", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CONTACTB"},
              {.alias = "pAlterarExistentes",
               .caption = "Alterar Existentes",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\90 Lançamentos",
               .caption = "Gerar Moeda Funcional",
               .ordem = 110}},
};

} // namespace

TVornDPGerarMoedaFuncional::TVornDPGerarMoedaFuncional(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPGerarMoedaFuncional) {}

void TVornDPGerarMoedaFuncional::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = fw::Trim(Param("pCodigoEmpresa").GetAsString());
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    FContaCtb = fw::Trim(Param("pContaCtb").GetAsString());
    // A text that is no date becomes the null date, which the tests below refuse with a message on
    // the right item.
    FDataInicial = Param("pDataInicial").TentarData().value_or(fw::Data());
    FDataFinal = Param("pDataFinal").TentarData().value_or(fw::Data());
    FAlterarExistentes = fw::Trim(Param("pAlterarExistentes").GetAsString()) == "1";
    if (FDataInicial.IsNull())
        throw fw::EnParam("pDataInicial", "A data incial informada não é uma data válida!");
    if (FDataFinal.IsNull()) throw fw::EnParam("pDataFinal", "A data final informada não é uma data válida!");
    // Compared only after both dates are known to be set. Equal dates pass, so a period of a
    // single day is valid.
    if (FDataInicial > FDataFinal)
        throw fw::EnParam("pDataFinal", "A data inicial informada não pode ser maior que da data final!");
    for (const auto& [alias, texto] :
         {std::pair{"pCodigoEmpresa", FCodigoEmpresa}, std::pair{"pCodigoEstab", FCodigoEstab},
          std::pair{"pContaCtb", FContaCtb}}) {
        try {
            // A trial run: the result is discarded and "X" is merely a column name to build with.
            // What matters is whether the text can be turned into a condition, so that a bad
            // selection is reported on its own item and not in the middle of the run.
            fw::FilterInterval("X", texto);
        } catch (const std::exception& e) {
            throw fw::EnParam(alias, e.what());
        }
    }
    // Placed after the syntax test, so the company list is read from a text already known to form
    // a condition.
    fw::ExigirEmpresas(GetSessao(), fw::LerEmpresas(FCodigoEmpresa));
}

void TVornDPGerarMoedaFuncional::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    fw::Transacao transacao(GetSessao().GetConexao());
    // The worker shares this process's message list and progress, so its output appears in the
    // same run. Its fields must be filled before Executar is called.
    TVornGerarMoedaFuncional gerar(GetSessao(), GetMsgTreeLista(), Progresso());
    gerar.FCodigoEmpresa = FCodigoEmpresa;
    gerar.FCodigoEstab = FCodigoEstab;
    gerar.FDataInicial = FDataInicial;
    gerar.FDataFinal = FDataFinal;
    gerar.FContaCtb = FContaCtb;
    gerar.FAlterarExistentes = FAlterarExistentes;
    gerar.Executar();
    // Reached only when Executar returns normally.
    transacao.Confirmar();
}

static const fw::RegistrarClasse<TVornDPGerarMoedaFuncional> regDPGerarMoedaFuncional{
    kClasseDPGerarMoedaFuncional, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPGerarMoedaFuncional, kClasseDPGerarMoedaFuncional)};

} // namespace vorn
