/*
 * Reads fiscal entries with their related corporate entry into a dataset, and writes changed
 * relations back to RELACLCTOCTBIFRS. PopularLancamentos builds one select from the filter,
 * binding dates, numbers and exact texts as parameters and leaving the lists to FilterInterval,
 * then places each result column in the matching dataset field. SalvarAlteracoes walks the same
 * dataset and turns each row's Operacao into an insert, an update, a delete or nothing. It expects
 * the caller to have set Operacao beforehand and to hold the transaction, since it opens none
 * itself.
 */
#include "core/statements/ifrs/VornRepositorioRelacLctoCtbIFRS_U.h"

#include "framework/accounting/HistoricoTexto.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Progresso.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Numbers typed as "1.234,56" or "1234.56".
Variant NumeroRepositorioRelacIFRS(const std::string& texto, const char* nome) {
    // A comma selects the Brazilian reading, so "1.234,56" goes to ParseBR, while "1234.56" has
    // none and goes to Parse. Whatever the parser throws becomes one message that names the filter
    // and repeats the typed text.
    try {
        return Variant(texto.find(',') != std::string::npos ? fw::Decimal::ParseBR(texto)
                                                            : fw::Decimal::Parse(texto));
    } catch (const std::exception&) {
        throw fw::ENError(fmt::format("Valor inválido para {}: {}", nome, texto));
    }
}

// Turns a parsing failure into a message that names the filter, so the user knows which of the two
// dates to correct.
Variant DataRepositorioRelacIFRS(const std::string& texto, const char* nome) {
    try {
        return Variant(fw::Data::Parse(texto));
    } catch (const std::exception&) {
        throw fw::ENError(fmt::format("Data inválida para {}: {}", nome, texto));
    }
}

// Analytic accounts of the selection; a synthetic one brings every analytic account below it.
std::string CondicaoContasRepositorioRelacIFRS(fw::Conexao& con, const TFiltroLancamentos& f) {
    const Variant empresa(f.pCodigoEmpresa);
    // Reading the chosen accounts from the company's chart gives each one's type and
    // classification, and drops numbers that the chart does not have.
    const auto escolhidas =
        fw::ExecutarSQL(con,
                        "select TIPOCONTA, CLASSIFCONTA, CONTACTB from PLANOESPEC where "
                        "CODIGOEMPRESA = :pCodigoEmpresa" +
                            fw::FilterInterval("CONTACTB", f.pContaCtb, fw::TipoFiltro::Numerico, true),
                        {empresa});
    std::string contas;
    const auto acrescentar = [&](const Variant& conta) {
        contas += (contas.empty() ? "" : ";") + conta.AsString();
    };
    std::string padroes;
    fw::Valores valores{empresa};
    for (const auto& l : escolhidas->Linhas()) {
        // Accounts of any type but 1 are taken as they are. Type 1 accounts are not listed
        // themselves; they become a search by classification prefix.
        if (l[0].AsInt() != 1) {
            acrescentar(l[2]);
            continue;
        }
        // The parameter number is the size of the value list before the value is added. The
        // company already fills the first place, so the first prefix is :pClassif1 and the second
        // :pClassif2, joined by "or". Name and value have to be added together to stay in step.
        padroes +=
            fmt::format("{}CLASSIFCONTA like :pClassif{}", padroes.empty() ? "" : " or ", valores.size());
        valores.push_back(Variant(l[1].AsString() + "%"));
    }
    // Without a prefix the second query would end in an empty pair of parentheses, so it runs only
    // when there is one.
    if (!padroes.empty()) {
        const auto abaixo =
            fw::ExecutarSQL(con,
                            "select CONTACTB from PLANOESPEC where CODIGOEMPRESA = :pCodigoEmpresa "
                            "and TIPOCONTA = 2 and (" +
                                padroes + ") order by CONTACTB",
                            valores);
        for (const auto& l : abaixo->Linhas())
            acrescentar(l[0]);
    }
    // A selection that names no account of the chart lists nothing.
    if (contas.empty()) return " and 1 = 0";
    // An entry matches when either its debit or its credit account is in the list. The outer
    // parentheses keep the "or" from loosening the conditions added before and after it.
    return " and (" + fw::FilterInterval("L.CONTACTBDEB", contas) + " or " +
           fw::FilterInterval("L.CONTACTBCRED", contas) + ")";
}

} // namespace

// Appends the matching entries to the dataset without clearing it; the caller does that first. The
// left joins keep entries that have no history text or no relation yet, whose columns then come
// back null. The company and the 'LF' entry type are fixed conditions, and every filter only
// narrows them.
void TVornRepositorioRelacLctoCtbIFRS::PopularLancamentos(fw::Conexao& con, const TFiltroLancamentos& f,
                                                          fw::TnClientDataSet& ds) {
    // The company comes from the filter, not as a column: with one column more SQLite's sort leaves its
    // integer key comparison for the general record one, and the sort costs about twice as much.
    std::string sql =
        "select L.CHAVELCTOCTB, L.CODIGOESTAB, L.DATALCTOCTB, L.CONTACTBDEB, L.CONTACTBCRED, "
        "L.TRANSCTB, L.VALORLCTOCTB, R.CHAVELCTOCTBSOC, H.DESCRHISTCTB, L.COMPLHIST from LCTOCTB L left join "
        "HISTORICOCTB H on H.CODIGOHISTCTB = L.CODIGOHISTCTB left join RELACLCTOCTBIFRS R on R.CODIGOEMPRESA "
        "= "
        "L.CODIGOEMPRESA and R.CHAVELCTOCTBFIS = L.CHAVELCTOCTB where L.CODIGOEMPRESA = :pCodigoEmpresa and "
        "L.TIPOLANCAMENTO = 'LF'";
    fw::Valores valores{Variant(f.pCodigoEmpresa)};
    const auto comparar = [&](const std::string& texto, const char* coluna, const char* operador,
                              Variant valor) {
        // An empty filter adds neither text nor value. The company holds the first place in the
        // list, so with both dates given the parameters are :pF1 and :pF2; with only the final
        // date, that one becomes :pF1.
        if (texto.empty()) return;
        sql += fmt::format(" and {} {} :pF{}", coluna, operador, valores.size());
        valores.push_back(std::move(valor));
    };
    const auto intervalo = [&](const std::string& texto, const char* coluna) {
        sql += fw::FilterInterval(coluna, texto, fw::TipoFiltro::Numerico, true);
    };
    // This condition carries its account numbers in its own text and adds nothing to the value
    // list, so the numbering of the parameters after it is not affected.
    if (!f.pContaCtb.empty()) sql += CondicaoContasRepositorioRelacIFRS(con, f);
    // The test is needed here although comparar makes it too: arguments are evaluated before the
    // call, so an empty date would otherwise be parsed first.
    if (!f.pDataInicial.empty())
        comparar(f.pDataInicial, "L.DATALCTOCTB",
                 ">=", DataRepositorioRelacIFRS(f.pDataInicial, "Data Inicial"));
    if (!f.pDataFinal.empty())
        comparar(f.pDataFinal, "L.DATALCTOCTB", "<=", DataRepositorioRelacIFRS(f.pDataFinal, "Data Final"));
    intervalo(f.pCodigoEstab, "L.CODIGOESTAB");
    const auto numero = [&](const std::string& texto, const char* coluna, const char* operador,
                            const char* nome) {
        // Tested before the call for the same reason as the dates, as the text is converted while
        // the arguments are prepared.
        if (!texto.empty()) comparar(texto, coluna, operador, NumeroRepositorioRelacIFRS(texto, nome));
    };
    numero(f.pValorMin, "L.VALORLCTOCTB", ">=", "Valor Mínimo");
    numero(f.pValorMax, "L.VALORLCTOCTB", "<=", "Valor Máximo");
    numero(f.pChaveInicial, "L.CHAVELCTOCTB", ">=", "Sequência Inicial");
    numero(f.pChaveFinal, "L.CHAVELCTOCTB", "<=", "Sequência Final");
    numero(f.pTransCtbInicial, "L.TRANSCTB", ">=", "Transação Inicial");
    numero(f.pTransCtbFinal, "L.TRANSCTB", "<=", "Transação Final");
    // The document number, like the history complement below, must match the whole text, not a
    // part of it.
    comparar(f.pNumDocumento, "L.NUMERODCTO", "=", Variant(f.pNumDocumento));
    intervalo(f.pCodigoHistCtb, "L.CODIGOHISTCTB");
    comparar(f.pComplementoHist, "L.COMPLHIST", "=", Variant(f.pComplementoHist));
    sql += fw::FilterInterval("L.CODIGOORIGLCTOCTB", f.pCodigoOrigLctoCtb, fw::TipoFiltro::Texto, true);
    intervalo(f.pCodigoLoteCtb, "L.CODIGOLOTECTB");
    intervalo(f.pCodigoUsuario, "L.CODIGOUSUARIO");
    intervalo(f.pCodigoLctoPadrao, "L.CODIGOLCTOPROG");
    sql += " order by L.CHAVELCTOCTB";
    const auto rs = fw::ExecutarSQL(con, sql, valores);
    // Each row goes in as a load (no row events: the rows are the database's), the columns written by their
    // place among the dataset's stored fields.
    std::vector<std::string> ordem;
    // Calculated fields are left out, since counting them would shift the positions of the stored
    // fields that follow.
    for (const auto& campo : ds.Fields())
        if (!campo.Calculado()) ordem.push_back(campo.Nome());
    const auto posicao = [&](std::string_view nome) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < ordem.size(); ++i)
            if (fw::MesmoTexto(ordem[i], nome)) return i;
        return std::nullopt;
    };
    // These names follow the order of the first eight columns of the select, from the entry key to
    // the related corporate key. A column moved there has to move here, and the row indexes 7, 8
    // and 9 used below depend on that order too.
    const char* nomes[] = {"ChaveLctoCtb", "CodigoEstab", "DataLctoCtb", "ContaDebito",
                           "ContaCredito", "Transacao",   "Valor",       "ChaveLctoCtbSocietario"};
    std::vector<std::size_t> colunas;
    // A field the dataset lacks makes value() throw here, before any row is added. Only the
    // loaded-key field, looked up further down, may be absent.
    for (const char* nome : nomes)
        colunas.push_back(posicao(nome).value());
    const auto empresa = posicao("CodigoEmpresa").value();
    const auto historico = posicao("Historico").value();
    const auto operacao = posicao("Operacao").value();
    // The key as loaded, when the grid keeps it to tell what the user changed (0 for none).
    const auto carregada = posicao("ChaveLctoCtbSocietarioClone");
    const Variant nenhuma(static_cast<int>(TTipoOperacao::toNenhuma));
    const Variant codigoEmpresa(f.pCodigoEmpresa);
    const auto& linhas = rs->Linhas();
    // The rows are the database's: they enter no change log (a screen keeps its log for the user's edits).
    struct SemRegistro {
        fw::TnClientDataSet& ds;
        bool antes;
        // The destructor puts the previous logging state back even when adding the rows throws.
        // That state is captured as the object is created, so it has to be created before logging
        // is switched off.
        ~SemRegistro() { ds.LogChanges(antes); }
    } semRegistro{ds, ds.LogChanges()};
    ds.LogChanges(false);
    ds.AcrescentarLinhas(linhas.size(), [&](std::size_t i, std::vector<Variant>& v) {
        const auto& l = linhas[i];
        for (std::size_t c = 0; c < colunas.size(); ++c)
            v[colunas[c]] = l[c];
        v[empresa] = codigoEmpresa;
        // The history text is composed from the standard description and the entry's complement,
        // with a null in either one taken as empty text.
        v[historico] = Variant(fw::MontarHist(l[8].IsNull() ? std::string() : l[8].AsString(),
                                              l[9].IsNull() ? std::string() : l[9].AsString()));
        v[operacao] = nenhuma;
        // An entry without a relation stores 0 here while its visible key stays null. The process
        // reads both as 0, so the row counts as unchanged until a key is typed.
        if (carregada) v[*carregada] = l[7].IsNull() ? Variant(std::int64_t{0}) : Variant(l[7].AsInt64());
    });
}

// Checks and collects the statements row by row, then runs them together at the end. The dataset
// is left past its last row, and the progress indicator is optional.
void TVornRepositorioRelacLctoCtbIFRS::SalvarAlteracoes(fw::Conexao& con, fw::TnClientDataSet& ds,
                                                        fw::IProgresso* progresso) {
    fw::TBlockCommand lote(con.PegarTipoCon());
    if (progresso) progresso->Iniciar(static_cast<std::int64_t>(ds.RecordCount()), "Salvando alterações...");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        if (progresso) progresso->Avancar();
        // The stored integer is cast directly, so the codes written by the process have to agree
        // with the values of TTipoOperacao.
        const auto operacao = static_cast<TTipoOperacao>(ds.FieldByName("Operacao").AsInteger());
        const auto empresa = ds.FieldByName("CodigoEmpresa").Value();
        const auto fiscal = ds.FieldByName("ChaveLctoCtb").Value();
        const auto societario = ds.FieldByName("ChaveLctoCtbSocietario").Value();
        // A new or changed link must point to an 'LS' entry of the same company. A removal skips
        // the check, as its corporate key has been emptied.
        if (operacao == TTipoOperacao::toInserir || operacao == TTipoOperacao::toAtualizar) {
            // One unknown key stops the whole save, because the error leaves the method before the
            // collected statements are run. The message names both entries so that the row can be
            // found.
            if (!fw::ExecutarSQL(
                     con,
                     "select CHAVELCTOCTB from LCTOCTB where CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = "
                     ":pChave and TIPOLANCAMENTO = 'LS'",
                     {empresa, societario})
                     ->RecordCount())
                throw fw::ENError(fmt::format("O lançamento {} não é um lançamento societário da empresa {} "
                                              "(lançamento fiscal {}).",
                                              societario.AsString(), empresa.AsString(), fiscal.AsString()));
        }
        switch (operacao) {
        case TTipoOperacao::toInserir:
            lote.Add("insert into RELACLCTOCTBIFRS (CODIGOEMPRESA, CHAVELCTOCTBFIS, CHAVELCTOCTBSOC) values "
                     "(:pEmpresa, :pFiscal, :pSocietario)",
                     {empresa, fiscal, societario});
            break;
        case TTipoOperacao::toAtualizar:
            // The row is located by company and fiscal key, the pair that also serves the delete.
            // The values are listed in the order in which their parameters appear in the
            // statement, so the corporate key comes first here, unlike in the insert.
            lote.Add(
                "update RELACLCTOCTBIFRS set CHAVELCTOCTBSOC = :pSocietario where CODIGOEMPRESA = :pEmpresa "
                "and CHAVELCTOCTBFIS = :pFiscal",
                {societario, empresa, fiscal});
            break;
        case TTipoOperacao::toDeletar:
            lote.Add(
                "delete from RELACLCTOCTBIFRS where CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTBFIS = :pFiscal",
                {empresa, fiscal});
            break;
        // Unchanged rows end up here and add nothing to the batch.
        default:
            break;
        }
    }
    // Runs the batch on the caller's connection, so its changes last only if the caller confirms
    // the transaction.
    lote.Executar(con);
}

} // namespace vorn
