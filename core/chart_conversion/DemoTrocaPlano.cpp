// Demonstration data: a company on a chart of its own (the standard chart's accounts under other codes,
// same descriptions and classifications), with a year of entries and, in the data folder, the relation file
// of its accounts to the standard chart, ready for "Converter Plano Específico para Padrão".

#include "core/chart_conversion/VornDPTrocaPlano_U.h"
#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Arquivos.h"
#include "framework/data/ArquivosCDS.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

// PreencherDemoTrocaPlano does nothing when EMPRESA already holds this number, so it must differ
// from the number of any other demonstration company.
constexpr int kEmpresaDemoTrocaPlano = 9;
// The company's own codes: the standard's plus this.
constexpr std::int64_t kDeslocamentoDemoTrocaPlano = 500000;

// Reads the accounts back from PLANOESPEC, so it has to run after GravarContasDemo has written
// them and on the same connection. The query has no TIPOCONTA condition: every account of the
// company gets a record, not only those that receive entries.
void EscreverRelacionamentoDemoTrocaPlano(fw::Conexao& con, const std::filesystem::path& pasta, int padrao) {
    fw::TnClientDataSet ds("cdsRelacionamento");
    ds.AddField("ContaCtb", fw::TipoCampo::Largeint);
    ds.AddField("NovaContaCtb", fw::TipoCampo::Largeint);
    ds.AddField("CodigoEstab", fw::TipoCampo::Smallint);
    ds.CreateDataSet();
    const auto rs = fw::ExecutarSQL(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e ORDER BY 1", {kEmpresaDemoTrocaPlano});
    for (const auto& l : rs->Linhas()) {
        ds.Append();
        ds.FieldByName("ContaCtb").SetValue(l[0]);
        // Undoes the shift applied when the accounts were copied, so both places must use the same
        // constant: own account 500005 is related to standard account 5.
        ds.FieldByName("NovaContaCtb").SetValue(fw::Variant(l[0].AsInt64() - kDeslocamentoDemoTrocaPlano));
        ds.Post();
    }
    // Where the swap looks for it, for this database.
    const auto arquivo = ArquivoRelacionamentoTrocaPlano(con, pasta, kEmpresaDemoTrocaPlano, padrao);
    // The folder may not exist yet when the file is saved; create_directories accepts one that is
    // already there.
    std::filesystem::create_directories(arquivo.parent_path());
    fw::SalvarXML(ds, arquivo);
}

// The checks come before the transaction, so a second run, or a database without the model company
// 3, ends with nothing written. After that the order is fixed: company and establishments,
// configuration, accounts, entries on those accounts, and last the relation file read from them.
void PreencherDemoTrocaPlano(fw::Conexao& con, const fw::OpcoesDemo& opcoes, std::ostream& saida) {
    const int e = kEmpresaDemoTrocaPlano;
    if (!fw::ExecutarSQL(con, "SELECT 1 FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})->IsEmpty()) return;
    const auto cfg = fw::ExecutarSQL(con, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 3");
    if (cfg->IsEmpty() || cfg->Valor(0, 0).IsNull()) return;
    const int padrao = cfg->Valor(0, 0).AsInt();
    fw::Transacao transacao(con);
    fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                          {e, "Gama Comércio Ltda"});
    // Both establishments are needed, because the entries below are generated for 1 and 2.
    fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e2, 2)",
                          {e, e});
    // The column list comes from the database, so a column added to CFGPLANOESPEC is copied
    // without a change here. Each name brings its own leading comma: columns A and B give
    // "(CODIGOEMPRESA, A, B) SELECT :e, A, B".
    std::string colunasCfg;
    for (const auto& c : fw::ColunasNoBanco(con, "CFGPLANOESPEC"))
        if (c != "CODIGOEMPRESA") colunasCfg += ", " + c;
    fw::ExecutarSQLDireto(
        con,
        fmt::format("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA{0}) SELECT :e{0} FROM CFGPLANOESPEC "
                    "WHERE CODIGOEMPRESA = 3",
                    colunasCfg),
        {e});
    // The row gives no CODIGOPADRAO, the column read from company 3 above. The exercise dates
    // cover 2025, the year the entries are generated for.
    fw::ExecutarSQLDireto(
        con,
        "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILLOTE, INFORMAORIGEMLCTOCTB, UTILCENTROCUSTO, "
        "DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, '0', '0', '0', :i, :f)",
        {e, fw::Data(2025, 1, 1), fw::Data(2025, 12, 31)});
    // The standard's accounts only (not the metal company's own), with their descriptions, under other codes.
    SessaoDemo sessao(con);
    fw::demo::GravarContasDemo(*sessao, fw::demo::ContasDoModeloDemo(
                                            con, {.empresa = e,
                                                  .modelo = 3,
                                                  .condicao = "CONTACTB IN (SELECT CONTACTB FROM PLANOPADRAO "
                                                              "WHERE CODIGOPADRAO = :pPadrao)",
                                                  .valores = {padrao},
                                                  .deslocamento = kDeslocamentoDemoTrocaPlano}));
    // Only accounts with TIPOCONTA 2 go to the entry generator. The sorted query keeps the list in
    // a stable order beside the fixed seed.
    std::vector<std::int64_t> contas;
    const auto analiticas = fw::ExecutarSQL(
        con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 ORDER BY 1", {e});
    for (const auto& l : analiticas->Linhas())
        contas.push_back(l[0].AsInt64());
    // With no account to post to, the function leaves before Confirmar and writes no file.
    if (contas.empty()) return;
    const auto total = GerarLancamentos(con, {.codigoEmpresa = e,
                                              .quantidade = 120,
                                              .ano = 2025,
                                              .contas = contas,
                                              .estabs = {1, 2},
                                              .semente = 9});
    // Written before Confirmar, so an exception while saving the file also keeps the company from
    // being confirmed. The file itself is outside the database transaction.
    EscreverRelacionamentoDemoTrocaPlano(
        con, opcoes.pastaDados.empty() ? fw::PegarPastaDados() : opcoes.pastaDados, padrao);
    transacao.Confirmar();
    saida << fmt::format(
        "  empresa {} em plano próprio, pronta para a troca pelo plano padrão {}: {} lançamentos\n", e,
        padrao, total);
}

} // namespace

static const fw::RegistrarDemo demoTrocaPlano{"Empresa a converter para o plano padrão", 249,
                                              &PreencherDemoTrocaPlano};

} // namespace vorn::demo
