/*
 * Deletes a company's managerial closings from a base date on, after the user has seen a summary
 * and agreed. ValidarDado turns the panel's parameters into fields and has to run before
 * ExecutarProcesso, which works from those fields alone. Condicao builds one where clause from
 * them for both the summary and the delete, so the two select by the same rule.
 */
#include "core/closing_groups/managerial_closing/VornDPCancelaZeramentoGer_U.h"

#include "core/closing_groups/managerial_closing/EmpresaZeramentoGer.h"
#include "core/closing_groups/managerial_closing/MensagensZeramentoGer.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn {
namespace {

constexpr const char* kClasseDPCancelaZeramentoGer = "TVornDPCancelaZeramentoGer";

// The aliases are the keys that ValidarDado passes to Param, so renaming one here means renaming
// it there too.
const fw::DeclaracaoProcesso kDeclDPCancelaZeramentoGer{
    .caption = "Cancelar Zeramento dos Saldos Gerenciais",
    .itens = {{.alias = "pCodigoEmpresa", .tipo = fw::TipoItemParam::Inclusao, .dicionario = "CODIGOEMPRESA"},
              {.alias = "pDataBase",
               .caption = "Data Base",
               .hint = "Informe a data de zeramento que deve ser cancelado",
               .tipo = fw::TipoItemParam::Data,
               .dicionario = "DICDATA",
               .requerido = true},
              {.alias = "pMoedaFuncional",
               .caption = "Moeda Funcional",
               .hint = "Informe se deseja cancelar o zeramento para moeda funcional",
               .tipo = fw::TipoItemParam::SimNao,
               .dicionario = "DICSIMNAO",
               .padrao = "0",
               .requerido = true},
              {.alias = "pCodigoEstab",
               .hint = "Informe as filiais para filtro no cancelamento do zeramento",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOESTAB"}},
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = "40 Utilitários\\120 Zeramento",
               .caption = "Cancelar Zeramento dos Saldos Gerenciais",
               .ordem = 60}},
};

// Puts a stored origin code into words for the summary. Resumo passes 0 for a null origin, which
// lands in the default branch.
const char* NomeOrigemZeramentoGer(std::int64_t origem) {
    switch (origem) {
    case 1:
        return "Automático";
    case 2:
        return "Digitado";
    case 3:
        return "Importado";
    default:
        return "Sem origem";
    }
}

} // namespace

TVornDPCancelaZeramentoGer::TVornDPCancelaZeramentoGer(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPCancelaZeramentoGer) {}

// The base class checks first, then the parameters are copied to fields, and only then do the
// checks that need them run. The date is tested for null before the fiscal year comparisons use
// it. Each error names its parameter.
void TVornDPCancelaZeramentoGer::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    FCodigoEmpresa = CodigoEmpresaZeramentoGer(GetSessao(), fw::Trim(Param("pCodigoEmpresa").GetAsString()));
    FDataBase = Param("pDataBase").TentarData().value_or(fw::Data());
    // Only the exact text "1" means yes; anything else, including an empty text, leaves the
    // national table selected.
    FMoedaFuncional = fw::Trim(Param("pMoedaFuncional").GetAsString()) == "1";
    FCodigoEstab = fw::Trim(Param("pCodigoEstab").GetAsString());
    if (FDataBase.IsNull()) throw fw::EnParam("pDataBase", std::string(msg::kZeramentoGerDataBaseInvalida));
    GetSessao().ExigirEmpresa(FCodigoEmpresa);
    try {
        // The returned condition is discarded. The call is made for its exception, which is raised
        // again as an error of pCodigoEstab.
        fw::FilterInterval("CODIGOESTAB", FCodigoEstab);
    } catch (const std::exception& e) {
        throw fw::EnParam("pCodigoEstab", e.what());
    }
    const auto valores = fw::TnDMSQLDataSet(GetSessao().GetConexao())
                             .PegarValoresCampo("CFGEMPRESACTB", "DATAINICIALEXERC, DATAFINALEXERC",
                                                "CODIGOEMPRESA = :e", {fw::Variant(FCodigoEmpresa)});
    // Stands in for both dates when the company has no accounting configuration row, so a missing
    // row gives the same message as an empty start date. It is a named local because the
    // references below must outlive their own statement.
    const fw::Variant nulo;
    const auto& inicio = valores.empty() ? nulo : valores[0];
    const auto& fim = valores.empty() ? nulo : valores[1];
    if (inicio.IsNull())
        throw fw::EnParam(
            "pDataBase",
            "Data inicial do exercício social não informada na configuração contábil da empresa.");
    if (fim.IsNull())
        throw fw::EnParam(
            "pDataBase", "Data final do exercício social não informada na configuração contábil da empresa.");
    // Both ends belong to the year: with 01/01/2024 to 31/12/2024, a base date equal to either
    // passes and 01/01/2025 is refused.
    if (inicio.AsData() > FDataBase)
        throw fw::EnParam("pDataBase", "A data base é anterior ao início do exercício social da empresa.");
    if (fim.AsData() < FDataBase)
        throw fw::EnParam("pDataBase", "A data base é posterior ao fim do exercício social da empresa.");
}

// Callers must bind exactly two values, the company and then the base date. The date test is "on
// or after", so cancelling from 30/06/2024 also takes a closing of 31/12/2024.
std::string TVornDPCancelaZeramentoGer::Condicao() const {
    return " where CODIGOEMPRESA = :pCodigoEmpresa and DATAZERAGER >= :pDataBase" +
           fw::FilterInterval("CODIGOESTAB", FCodigoEstab, fw::TipoFiltro::Numerico, true);
}

std::string TVornDPCancelaZeramentoGer::Resumo() {
    const auto origem = FMoedaFuncional ? std::string("0") : std::string("ORIGEMDADO");
    const auto rs = fw::ExecutarSQL(
        GetSessao().GetConexao(),
        fmt::format("select DATAZERAGER, {0} ORIGEM, count(*) QTD from {1}{2} group by DATAZERAGER, {0} "
                    "order by DATAZERAGER, {0}",
                    origem, FMoedaFuncional ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER", Condicao()),
        {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)});
    std::string linhas;
    // Each line begins with its line break, so the text can follow the company code directly in
    // the question. An empty result leaves the string empty, which ExecutarProcesso takes to mean
    // that there is nothing to cancel.
    for (rs->First(); !rs->Eof(); rs->Next()) {
        const auto& o = rs->FieldByName("ORIGEM");
        linhas += fmt::format(
            "\n{}{}: {}", rs->FieldByName("DATAZERAGER").AsData().ToString(),
            FMoedaFuncional ? "" : std::string(" - ") + NomeOrigemZeramentoGer(o.IsNull() ? 0 : o.AsInt64()),
            rs->FieldByName("QTD").AsInt64());
    }
    return linhas;
}

void TVornDPCancelaZeramentoGer::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    auto& con = GetSessao().GetConexao();
    const auto resumo = Resumo();
    // Nothing to delete ends the run with a warning, before any question is asked or transaction
    // opened.
    if (resumo.empty()) {
        Msg(fw::TipoMensagem::Aviso, std::string(msg::kCancelaZeramentoGerNada));
        return;
    }
    // The dialog returns the index of the chosen button: 0 is "Sim", and any other answer leaves
    // the rows untouched.
    if (fw::nMessageDlg(fmt::format("Serão excluídos os zeramentos gerenciais da empresa {}:{}\n\nConfirma o "
                                    "cancelamento?",
                                    FCodigoEmpresa, resumo),
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"}, "CancelaZeramentoGerConfirmar") != 0)
        return;
    // Opened only after the answer, so no transaction is held while the user decides.
    fw::Transacao transacao(con);
    con.ExecuteDirect(std::string("delete from ") + (FMoedaFuncional ? "ZERAMENTOGERMOEDA" : "ZERAMENTOGER") +
                          Condicao(),
                      {fw::Variant(FCodigoEmpresa), fw::Variant(FDataBase)});
    transacao.Confirmar();
    Msg(fw::TipoMensagem::Sucesso, std::string(msg::kCancelaZeramentoGerConcluido));
}

// Registers the class under the same name constant that its menu actions use, so the two cannot
// drift apart.
static const fw::RegistrarClasse<TVornDPCancelaZeramentoGer> regDPCancelaZeramentoGer{
    kClasseDPCancelaZeramentoGer, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPCancelaZeramentoGer, kClasseDPCancelaZeramentoGer)};

} // namespace vorn
