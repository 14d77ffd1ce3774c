/*
 * Spreads one company's column configuration and its accounts over a set of destination companies
 * within a single transaction. Validation stores the origin code in FCodigoEmpresaOrigem, which
 * the later methods read, so it has to run before the process. The run then picks the
 * destinations, refuses a replacement that would strand note references, copies company by company
 * and confirms at the end. A standard exception on the way becomes a message and ends the run as
 * cancelled.
 */
#include "core/statements/plans/VornDPDuplicarSincronCfgContasEspecifDMPL_U.h"

#include "framework/base/Texto.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/DeclaracaoProcesso.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kClasseDPDuplicarSincronDMPL = "TVornDPDuplicarSincronCfgContasEspecifDMPL";

// The values 0 and 1 of pTipoProcesso are the digits ExecutarProcesso looks for in the parameter's
// text, so both places must change together. The destination is a text item because it holds an
// interval of companies, while the origin is a single code.
const fw::DeclaracaoProcesso kDeclDPDuplicarSincronDMPL{
    .caption = "Duplicar/Sincronizar Configuração das Contas Específicas do DMPL",
    .itens = {{.alias = "pCodigoEmpresaOrigem",
               .caption = "Empresa Origem",
               .hint = "Informe a Empresa de origem.",
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pCodigoEmpresaDestino",
               .caption = "Empresa Destino",
               .hint = "Informe as empresas a serem criada/sincronizada",
               .tipo = fw::TipoItemParam::Texto,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true},
              {.alias = "pTipoProcesso",
               .caption = "Criar/Sincronizar",
               .hint = "Selecione o tipo de processamento desejado",
               .tipo = fw::TipoItemParam::CheckList,
               .requerido = true,
               .listaValores = "Criar=0;Sincronizar=1"}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Duplicar/Sincronizar Configuração das Contas Específicas do DMPL",
               .ordem = 150}},
};

} // namespace

TVornDPDuplicarSincronCfgContasEspecifDMPL::TVornDPDuplicarSincronCfgContasEspecifDMPL(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPDuplicarSincronDMPL) {}

void TVornDPDuplicarSincronCfgContasEspecifDMPL::ValidarDado() {
    TnDMPowerParam::ValidarDado();
    if (fw::Trim(Param("pTipoProcesso").GetAsString()).empty())
        throw fw::EnParam("pTipoProcesso", "Selecione umas das opções para processamento");
    // Text that is not a number gives 0 just as a typed 0 does, so one test rejects both. The code
    // is kept in the field for the queries that follow.
    FCodigoEmpresaOrigem = fw::InteiroOuZero(fw::Trim(Param("pCodigoEmpresaOrigem").GetAsString()));
    if (FCodigoEmpresaOrigem == 0)
        throw fw::EnParam("pCodigoEmpresaOrigem", "Empresa de origem obrigatória, verifique!");
}

// Configured companies of the interval other than the origin: with "Criar" alone those without columns,
// with "Sincronizar" alone those with columns, with both every one.
std::vector<std::int64_t> TVornDPDuplicarSincronCfgContasEspecifDMPL::EmpresasDestino(bool criar,
                                                                                      bool sincronizar) {
    auto& con = GetSessao().GetConexao();
    // The filter text is appended straight after the origin condition in the WHERE clause, so it
    // has to bring its own AND.
    const auto filtro = fw::FilterInterval("CODIGOEMPRESA", Param("pCodigoEmpresaDestino").GetAsString(),
                                           fw::TipoFiltro::Numerico, true);
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT CODIGOEMPRESA FROM CFGEMPRESACTB WHERE CODIGOEMPRESA <> :pCodigoEmpresa" +
                            filtro + " ORDER BY CODIGOEMPRESA",
                        {Variant(static_cast<long long>(FCodigoEmpresaOrigem))});
    // The companies that already have columns are read once into a set, which spares a query for
    // each candidate in the loop below.
    std::set<std::int64_t> configuradas;
    const auto comColunas = fw::ExecutarSQL(con, "SELECT DISTINCT CODIGOEMPRESA FROM CFGDMPL");
    for (const auto& l : comColunas->Linhas())
        configuradas.insert(l[0].AsInt64());
    std::vector<std::int64_t> destinos;
    for (const auto& l : rs->Linhas()) {
        const auto empresa = l[0].AsInt64();
        const bool tem = configuradas.contains(empresa);
        // Say company 2 has columns and company 3 has none: "Criar" alone yields 3, "Sincronizar"
        // alone yields 2, and both together yield 2 and 3.
        if ((criar && sincronizar) || (criar && !tem) || (sincronizar && tem)) destinos.push_back(empresa);
    }
    return destinos;
}

// A synchronisation replaces the destination's columns by the origin's: a column that only the destination
// has and that a note reference of the destination points to would leave the reference pointing at nothing,
// so the run is refused naming the companies and columns (the references are the user's texts).
void TVornDPDuplicarSincronCfgContasEspecifDMPL::ChecarReferenciasNotas(
    const std::vector<std::int64_t>& destinos) {
    auto& con = GetSessao().GetConexao();
    std::string presas;
    for (const auto destino : destinos) {
        // Returns the references whose column exists in the destination but not in the origin. If
        // the destination has items 1 and 2 of a type, the origin only item 1, and references
        // point to both, only item 2 comes back. A reference whose column is already absent from
        // the destination is not reported, as the replacement does not change its state.
        const auto rs = fw::ExecutarSQL(
            con,
            "SELECT R.CODIGOTIPOCONTA, R.CODIGOITEMCONTA FROM NOTAEXPLICAREFDMPL R WHERE R.CODIGOEMPRESA = "
            ":pDestino AND EXISTS (SELECT 1 FROM CFGDMPL D WHERE D.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
            "D.CODIGOTIPOCONTA = R.CODIGOTIPOCONTA AND D.CODIGOITEMCONTA = R.CODIGOITEMCONTA) AND NOT EXISTS "
            "(SELECT 1 FROM CFGDMPL O WHERE O.CODIGOEMPRESA = :pOrigem AND O.CODIGOTIPOCONTA = "
            "R.CODIGOTIPOCONTA AND O.CODIGOITEMCONTA = R.CODIGOITEMCONTA) ORDER BY R.CODIGOTIPOCONTA, "
            "R.CODIGOITEMCONTA",
            {Variant(static_cast<long long>(destino)),
             Variant(static_cast<long long>(FCodigoEmpresaOrigem))});
        std::string colunas;
        for (const auto& l : rs->Linhas())
            colunas +=
                fmt::format("{}tipo {} item {}", colunas.empty() ? "" : ", ", l[0].AsInt64(), l[1].AsInt64());
        if (!colunas.empty())
            presas += fmt::format("{}empresa {}: {}", presas.empty() ? "" : "; ", destino, colunas);
    }
    if (presas.empty()) return;
    // Thrown after all destinations were examined, so one message names every blocked company and
    // column and the user can settle them in one go.
    throw fw::ENError(fmt::format(
        "A sincronização excluiria colunas do DMPL que as referências às notas explicativas do DMPL usam "
        "({}). "
        "Limpe essas referências ou inclua as colunas na empresa de origem; nenhuma empresa foi alterada.",
        presas));
}

// Accounts go before their columns and come after them.
void TVornDPDuplicarSincronCfgContasEspecifDMPL::CopiarPara(std::int64_t destino, bool substituir) {
    auto& con = GetSessao().GetConexao();
    const Variant vDestino(static_cast<long long>(destino));
    const Variant vOrigem(static_cast<long long>(FCodigoEmpresaOrigem));
    // With both options chosen this also runs for a company that has no columns yet; the deletes
    // then simply find no rows.
    if (substituir) {
        con.ExecuteDirect("DELETE FROM CFGDMPLCONTA WHERE CODIGOEMPRESA = :pCodigoEmpresaDestino",
                          {vDestino});
        con.ExecuteDirect("DELETE FROM CFGDMPL WHERE CODIGOEMPRESA = :pCodigoEmpresaDestino", {vDestino});
    }
    // Columns are copied without a filter, so a column reaches the destination even when none of
    // its accounts exists in that company's chart.
    con.ExecuteDirect(
        "INSERT INTO CFGDMPL (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM) SELECT "
        ":pCodigoEmpresaDestino, CODIGOTIPOCONTA, CODIGOITEMCONTA, IMPRIMIR, ORDEM FROM CFGDMPL WHERE "
        "CODIGOEMPRESA = :pCodigoEmpresaOrigem",
        {vDestino, vOrigem});
    // The chart test uses the destination's code: if the origin column holds accounts 100 and 200
    // and the destination's chart has only 100, one account row is inserted.
    con.ExecuteDirect("INSERT INTO CFGDMPLCONTA (CODIGOEMPRESA, CODIGOTIPOCONTA, CODIGOITEMCONTA, CONTACTB, "
                      "DETALHARHISTORICO) "
                      "SELECT :pCodigoEmpresaDestino, D.CODIGOTIPOCONTA, D.CODIGOITEMCONTA, D.CONTACTB, "
                      "D.DETALHARHISTORICO FROM "
                      "CFGDMPLCONTA D WHERE D.CODIGOEMPRESA = :pCodigoEmpresaOrigem AND EXISTS (SELECT 1 "
                      "FROM PLANOESPEC C WHERE "
                      "C.CODIGOEMPRESA = :pCodigoEmpresaDestino AND C.CONTACTB = D.CONTACTB)",
                      {vDestino, vOrigem});
}

void TVornDPDuplicarSincronCfgContasEspecifDMPL::ExecutarProcesso() {
    const auto opcoes = Param("pTipoProcesso").GetAsString();
    // The option text is searched for each digit separately, so a text holding both 0 and 1
    // switches both flags on.
    const bool criar = opcoes.find('0') != std::string::npos;
    const bool sincronizar = opcoes.find('1') != std::string::npos;
    auto& progresso = Progresso();
    progresso.Texto("Iniciando Processo.");
    try {
        fw::Transacao transacao(GetSessao().GetConexao());
        progresso.Texto("Preparando empresas a Duplicar/Sincronizar");
        const auto destinos = EmpresasDestino(criar, sincronizar);
        // Has to come before the first copy, since it compares the destination's columns as they
        // stand before the deletes. With "Criar" alone nothing is deleted, so no reference can
        // lose its column.
        if (sincronizar) ChecarReferenciasNotas(destinos);
        progresso.Texto("Executando Duplicação/Sincronismo dos registros");
        // The replace flag is the same for all destinations. It can stay off for "Criar" alone
        // because EmpresasDestino then lists only companies without columns, so there are no old
        // ones to remove.
        for (const auto destino : destinos)
            CopiarPara(destino, sincronizar);
        // Reached only when every destination was copied; a failure at the third company skips the
        // confirmation for the first two as well.
        transacao.Confirmar();
        if (destinos.empty())
            Msg(fw::TipoMensagem::Aviso,
                "Nenhuma empresa foi Duplicada/Sincronizada, verifique os parâmetros.");
        else
            Msg(fw::TipoMensagem::Sucesso, "Processo concluído com sucesso.");
    } catch (const std::exception& e) {
        // The exception ends here and is not passed on, so a caller learns of the failure from the
        // messages and not from a throw.
        Msg(fw::TipoMensagem::Erro, e.what());
        Msg(fw::TipoMensagem::Aviso, "Processo cancelado.");
    }
    progresso.Texto("Finalizando Processamento.");
    // Runs after success and failure alike, as it stands behind the catch block.
    fw::AtualizarDM("TVornDMCFGDMPL");
}

static const fw::RegistrarClasse<TVornDPDuplicarSincronCfgContasEspecifDMPL> regDPDuplicarSincronDMPL{
    kClasseDPDuplicarSincronDMPL, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPDuplicarSincronDMPL, kClasseDPDuplicarSincronDMPL)};

} // namespace vorn
