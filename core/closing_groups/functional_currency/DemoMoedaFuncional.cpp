// Demonstration data: a company of its own whose head office keeps its books in US dollars, with rate
// settings on its accounts, the standard chart's exchange-variation configuration copied into it, this year's
// entries (some on the revalued accounts) converted into the currency; and, for the cost-centre company, the
// managerial closing of its fiscal year.

#include "core/closing_groups/functional_currency/CfgVariacaoCambial.h"
#include "entries/journal/DemoLancamentos.h"
#include "entries/journal/LancamentosDemo.h"
#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Data.h"
#include "framework/db/Conexao.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/DemoModulos.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

namespace vorn::demo {
namespace {

constexpr int kEmpresaDemoMoedaFuncional = 6;
constexpr int kEmpresaDemoOrigemMoedaFuncional = 3;
constexpr int kMoedaDemoMoedaFuncional = 1; // the siblings' US dollar
constexpr int kEmpresaDemoZeramentoGer = 2;

std::int64_t PrimeiraContaDemoMoedaFuncional(fw::Conexao& con, int padrao, const char* grupo) {
    const auto rs =
        fw::ExecutarSQL(con,
                        "SELECT MIN(CONTACTB) FROM PLANOPADRAO WHERE CODIGOPADRAO = :p AND TIPOCONTA = 2 "
                        "AND CLASSIFCONTA LIKE :g",
                        {padrao, std::string(grupo) + "%"});
    return rs->Valor(0, 0).IsNull() ? 0 : rs->Valor(0, 0).AsInt64();
}

// Runs a process by class name as the program does, in a batch session of its own.
void RodarDemoMoedaFuncional(fw::Conexao& con, const char* classe,
                             const std::vector<std::pair<std::string, std::string>>& textos) {
    if (!fw::AcharClasse(classe)) return;
    fw::Sessao sessao(con, fw::ModoExecucao::Lote);
    fw::EscopoSessao escopo(sessao);
    sessao.GetUsuario() = fw::Usuario{.codigo = 1, .nome = "admin", .administrador = true};
    auto dm = fw::CriarDMNovo(classe);
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos(textos);
    p.Executar();
}

void PreencherDemoMoedaFuncional(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoMoedaFuncional;
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM EMPRESA WHERE CODIGOEMPRESA = :e", {e})
            ->Valor(0, 0)
            .AsInt() > 0)
        return;
    const auto origem =
        fw::ExecutarSQL(con, "SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e",
                        {kEmpresaDemoOrigemMoedaFuncional});
    if (origem->IsEmpty() || origem->Valor(0, 0).IsNull()) return;
    const int padrao = origem->Valor(0, 0).AsInt();
    const int ano = fw::Data::Hoje().Ano();
    {
        fw::Transacao transacao(con);
        fw::ExecutarSQLDireto(con, "INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:e, :n)",
                              {e, "Atlântica Comércio Exterior Ltda"});
        fw::ExecutarSQLDireto(con, "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB) VALUES (:e, 1), (:e2, 2)",
                              {e, e});
        // The chart and its closing configuration come from the origin company, whose chart this one copies.
        for (const char* tabela : {"CFGPLANOESPEC", "CFGZERAMENTOCTB"}) {
            std::string colunas;
            for (const auto& c : fw::ColunasNoBanco(con, tabela))
                if (c != "CODIGOEMPRESA") colunas += ", " + c;
            fw::ExecutarSQLDireto(
                con,
                fmt::format("INSERT INTO {0} (CODIGOEMPRESA{1}) SELECT :e{1} FROM {0} WHERE "
                            "CODIGOEMPRESA = :o",
                            tabela, colunas),
                {e, kEmpresaDemoOrigemMoedaFuncional});
        }
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, UTILLOTE, INFORMAORIGEMLCTOCTB, "
            "UTILCENTROCUSTO, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, :p, '0', '0', '0', :i, :f)",
            {e, padrao, fw::Data(ano, 1, 1), fw::Data(ano, 12, 31)});
        // The head office books in dollars; the branch stays in reais.
        fw::ExecutarSQLDireto(
            con,
            "INSERT INTO OPCAOMOEDAFUNCIONAL (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, DATAINICIAL) "
            "VALUES (:e, 1, :m, :i)",
            {e, kMoedaDemoMoedaFuncional, fw::Data(ano, 1, 1)});
        // The chart through the company-chart module, every analytic account at the monthly average of the
        // buy rate, so that both sides of an entry agree.
        {
            SessaoDemo sessao(con);
            fw::demo::GravarContasDemo(*sessao,
                                       fw::demo::ContasDoModeloDemo(
                                           con, {.empresa = e,
                                                 .modelo = kEmpresaDemoOrigemMoedaFuncional,
                                                 .condicao = "1 = 1",
                                                 .ajustesAnaliticas = {{"TIPOCOTACAO", 2}, {"COTACAO", 3}}}));
        }
        // The standard chart revalues its first cash and first supplier accounts against revenue and expense.
        const auto ganho = PrimeiraContaDemoMoedaFuncional(con, padrao, "3");
        const auto perda = PrimeiraContaDemoMoedaFuncional(con, padrao, "4");
        const auto historicos = fw::ExecutarSQL(con, "SELECT MIN(CODIGOHISTCTB) FROM HISTORICOCTB");
        if (ganho != 0 && perda != 0 && !historicos->Valor(0, 0).IsNull()) {
            for (const char* grupo : {"1", "2"})
                if (const auto conta = PrimeiraContaDemoMoedaFuncional(con, padrao, grupo); conta != 0)
                    fw::ExecutarSQLDireto(
                        con,
                        "INSERT INTO CFGVARIACAOCAMBIALPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBDEB, "
                        "CODIGOHISTDEB, "
                        "CONTACTBCRED, CODIGOHISTCRED) SELECT :p, :c, :d, :h, :r, :h2 WHERE NOT EXISTS "
                        "(SELECT 1 FROM "
                        "CFGVARIACAOCAMBIALPADRAO WHERE CODIGOPADRAO = :p2 AND CONTACTB = :c2)",
                        {padrao, conta, perda, historicos->Valor(0, 0), ganho, historicos->Valor(0, 0),
                         padrao, conta});
            CopiarCfgVariacaoCambialPadrao(con, e, padrao);
        }
        const auto contas = fw::ExecutarSQL(
            con, "SELECT CONTACTB FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND TIPOCONTA = 2 ORDER BY 1",
            {e});
        std::vector<std::int64_t> codigos;
        for (const auto& l : contas->Linhas())
            codigos.push_back(l[0].AsInt64());
        GerarLancamentos(con, {.codigoEmpresa = e,
                               .quantidade = 60,
                               .ano = ano,
                               .contas = codigos,
                               .estabs = {1, 2},
                               .semente = 36u});
        // The revalued accounts move at the head office too, so that the exchange variation finds balances.
        const auto cfg = fw::ExecutarSQL(
            con, "SELECT CONTACTB FROM CFGVARIACAOCAMBIALESPEC WHERE CODIGOEMPRESA = :e ORDER BY 1", {e});
        std::vector<std::int64_t> revalorizadas;
        for (const auto& l : cfg->Linhas())
            revalorizadas.push_back(l[0].AsInt64());
        if (!revalorizadas.empty() && !codigos.empty()) {
            revalorizadas.push_back(codigos.back());
            GerarLancamentos(con, {.codigoEmpresa = e,
                                   .quantidade = 12,
                                   .ano = ano,
                                   .contas = revalorizadas,
                                   .estabs = {1},
                                   .semente = 37u});
        }
        transacao.Confirmar();
    }
    RodarDemoMoedaFuncional(con, "TVornDPGerarMoedaFuncional",
                            {{"pCodigoEmpresa", std::to_string(e)},
                             {"pDataInicial", fw::Data(ano, 1, 1).ToString()},
                             {"pDataFinal", fw::Data(ano, 12, 31).ToString()},
                             {"pAlterarExistentes", "0"}});
    const auto convertidos = fw::ExecutarSQL(
        con, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND VALORLCTOMOEDA IS NOT NULL", {e});
    saida << fmt::format("  empresa {} em moeda funcional: {} lançamentos convertidos\n", e,
                         convertidos->Valor(0, 0).AsInt64());
}

// The head-office entries later fillers posted (statements, Open Finance, cards) are converted too, as the
// company's own conversion run after them would.
void ConverterPosterioresDemoMoedaFuncional(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoMoedaFuncional;
    const auto pendentes = [&] {
        return fw::ExecutarSQL(
            con,
            "SELECT COUNT(*), MIN(L.DATALCTOCTB), MAX(L.DATALCTOCTB) FROM LCTOCTB L JOIN "
            "OPCAOMOEDAFUNCIONAL O ON O.CODIGOEMPRESA = L.CODIGOEMPRESA AND O.CODIGOESTAB = "
            "L.CODIGOESTAB WHERE L.CODIGOEMPRESA = :e AND L.VALORLCTOMOEDA IS NULL AND "
            "L.DATALCTOCTB >= O.DATAINICIAL AND (O.DATAFINAL IS NULL OR L.DATALCTOCTB <= "
            "O.DATAFINAL)",
            {e});
    };
    const auto antes = pendentes();
    const auto quantos = antes->Valor(0, 0).AsInt64();
    if (quantos == 0) return;
    RodarDemoMoedaFuncional(con, "TVornDPGerarMoedaFuncional",
                            {{"pCodigoEmpresa", std::to_string(e)},
                             {"pDataInicial", antes->Valor(0, 1).AsData().ToString()},
                             {"pDataFinal", antes->Valor(0, 2).AsData().ToString()},
                             {"pAlterarExistentes", "0"}});
    saida << fmt::format("  empresa {} em moeda funcional: {} lançamentos posteriores convertidos\n", e,
                         quantos - pendentes()->Valor(0, 0).AsInt64());
}

// The cost-centre company's managerial balances closed at the end of its fiscal year.
void PreencherDemoZeramentoGer(fw::Conexao& con, const fw::OpcoesDemo&, std::ostream& saida) {
    const int e = kEmpresaDemoZeramentoGer;
    const auto cfg = fw::ExecutarSQL(
        con, "SELECT DATAFINALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = :e AND UTILCENTROCUSTO = '1'",
        {e});
    if (cfg->IsEmpty() || cfg->Valor(0, 0).IsNull()) return;
    if (fw::ExecutarSQL(con, "SELECT COUNT(*) FROM ZERAMENTOGER WHERE CODIGOEMPRESA = :e", {e})
            ->Valor(0, 0)
            .AsInt() > 0)
        return;
    RodarDemoMoedaFuncional(con, "TVornDPZeramentoLctoGer",
                            {{"pCodigoEmpresa", std::to_string(e)},
                             {"pDataBase", cfg->Valor(0, 0).AsData().ToString()},
                             {"pMoedaFuncional", "0"}});
    const auto n = fw::ExecutarSQL(con, "SELECT COUNT(*) FROM ZERAMENTOGER WHERE CODIGOEMPRESA = :e", {e});
    saida << fmt::format("  zeramento gerencial da empresa {}: {} registros\n", e, n->Valor(0, 0).AsInt64());
}

} // namespace

static const fw::RegistrarDemo demoMoedaFuncional{"Empresa em moeda funcional", 247,
                                                  &PreencherDemoMoedaFuncional};
static const fw::RegistrarDemo demoZeramentoGer{"Zeramento gerencial", 248, &PreencherDemoZeramentoGer};
// After every filler that posts entries, before the batches are closed.
static const fw::RegistrarDemo demoMoedaFuncionalPosteriores{"Moeda funcional dos lançamentos posteriores",
                                                             985, &ConverterPosterioresDemoMoedaFuncional};

} // namespace vorn::demo
