// The base of entry-inserting processes over a real database: arguments naming panel parameters take their
// values, the run commits all its entries or none, every failure is listed, and an explicit split is
// written after its entry under the entry's key.

#include "entries/managerial_balances/nPowerPInsereLctoCtb_U.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Dialogos.h"
#include "framework/session/Sessao.h"
#include "framework/siblings/DemoIrmaos.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Decimal;
using fw::Variant;

// The aliases matter: the test passes "pConta", "pValor" and "pData" to InserirLcto as plain text,
// and they are read from the panel only because items with these names are declared here.
const fw::DeclaracaoProcesso kDeclInsereLctoTeste{
    .caption = "Inserir lançamentos",
    .itens = {{.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"},
              {.alias = "pConta", .caption = "Conta"},
              {.alias = "pValor", .caption = "Valor"},
              {.alias = "pData", .caption = "Data", .tipo = fw::TipoItemParam::Data}},
    .verificaSelecao = "CodigoEmpresa",
};

// Lets each case supply the run's body as a function, so that one process class serves the whole
// table. The body receives the process itself and calls InserirLcto on it.
class ProcessoInsereLctoTeste : public TnPowerPInsereLctoCtb {
public:
    explicit ProcessoInsereLctoTeste(fw::Sessao& s) : TnPowerPInsereLctoCtb(s, kDeclInsereLctoTeste) {}
    std::function<void(ProcessoInsereLctoTeste&)> corpo;

protected:
    void ExecutarInterno() override {
        // Calling an empty std::function would throw, so a process without a body simply inserts
        // nothing.
        if (corpo) corpo(*this);
    }
};

// Company 1 uses cost centres from 2024-01-01; accounts 11 (nickname "CAIXA") and 21 analytic; cost
// centres 101 and 102; history 1 active, 90 inactive. The company keeps document numbers.
class InsereLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Leaves the row inserted next as the only company configuration.
        con.ExecuteDirect("DELETE FROM CFGEMPRESACTB");
        con.ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
            "UTILCENTROCUSTO, INICIOUTILCENTROCUSTO, NUMERODCTO) VALUES (1, '2024-01-01', '2024-12-31', "
            "'1', '2024-01-01', '1')");
        // The nickname is stored as "CAIXA" while a case asks for "caixa", so the lookup has to
        // ignore case. Account 21 has no nickname and is reached by number only.
        con.ExecuteDirect(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "APELIDOCONTA) VALUES (1, 10, 1, '1', 'Ativo', NULL), (1, 11, 2, '1.01', 'Caixa', "
            "'CAIXA'), (1, 21, 2, '2.01', 'Fornecedores', NULL)");
        con.ExecuteDirect(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (1, 101, 2, '1.01', 'Centro 101'), (1, 102, 2, '1.02', 'Centro 102')");
        // Removes just the two codes inserted next, leaving other histories in place.
        con.ExecuteDirect("DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB IN (1, 90)");
        con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES "
                          "(1, 'Folha', 0), (90, 'Inativo', 1)");
        sessao.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        auto& selecao = sessao.Selecao();
        // The selection covers company 1 and all of 2024, so the entry date 10/03/2024 used by the
        // cases falls inside it.
        selecao.SetParam("CodigoEmpresa", Variant(1));
        selecao.SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2024, 1, 1)));
        selecao.SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2024, 12, 31)));
    }

    // Turns each row into one string with "|" between columns, so that a whole result compares
    // with a list of literals. Null is spelled out: an entry with no credit account reads
    // "11|null|40.00|1|null".
    std::vector<std::string> Linhas(const char* sql) {
        std::vector<std::string> r;
        const auto rs = fw::ExecutarSQL(con, sql);
        for (const auto& linha : rs->Linhas()) {
            std::string texto;
            for (const auto& v : linha)
                texto += (texto.empty() ? "" : "|") + (v.IsNull() ? std::string("null") : v.AsString());
            r.push_back(texto);
        }
        return r;
    }

    // Declaration order counts: the session takes its connection from the database, the scope
    // needs the session, and con refers to a connection reached through the session. Destruction
    // runs the other way round.
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// (estab, history, complement, debit, credit, value) of one call; the date is always "pData".
using ChamadaInsereLcto = std::tuple<Variant, Variant, Variant, Variant, Variant, Variant>;

// Runs each case in a fresh process and compares the single message, the entries and the split
// rows. Cases that fail expect both tables empty, even when some of their entries were good.
TEST_F(InsereLctoCtbTest, UmaExecucaoGravaTudoOuNada) {
    struct Caso {
        const char* nome;
        std::vector<ChamadaInsereLcto> chamadas;
        std::vector<std::pair<std::int64_t, const char*>> rateio; // explicit split; empty: automatic
        std::string mensagem;                                     // "kind:text" of the run
        std::vector<std::string> lancamentos;                     // deb|cred|value|history|complement
        std::vector<std::string> gerenciais;                      // nature|centre|account|value|origin
    };
    const Variant nulo;
    // Worked figures: in the unbalanced day, debits are 10 + 5 = 15 against credits of 10, hence
    // the difference of 5,00. In the explicit split of 100.01, 60% is 60.006, stored as 60.01, and
    // 30% is 30.003, stored as 30.00; the remaining 10% is left undistributed. Two centres on two
    // sides give four rows.
    const Caso casos[] = {
        {"argumentos que nomeiam parâmetros levam seus valores",
         {{1, 1, "pData", "pConta", 21, "pValor"}},
         {},
         "5:Operação finalizada.",
         {"11|21|250.00|1|10/03/2024"},
         {}},
        {"conta por apelido; lados de uma transação em linhas separadas",
         {{1, 1, nulo, "caixa", nulo, "40"}, {1, 1, nulo, nulo, 21, "40"}},
         {},
         "5:Operação finalizada.",
         {"11|null|40.00|1|null", "null|21|40.00|1|null"},
         {}},
        {"uma falha entre várias: nada fica e cada falha em sua linha",
         {{1, 1, nulo, 11, 21, "10"}, {1, 1, nulo, 11, 21, "abc"}, {1, 1, nulo, "sem apelido", 21, "10"}},
         {},
         "0:Nenhum lançamento foi feito.\n\nO parâmetro 'abc' não pode ser convertido para "
         "numérico!\r\nApelido "
         "de conta inexistente: 'sem apelido'!",
         {},
         {}},
        {"histórico inativo recusado pelo módulo",
         {{1, 90, nulo, 11, 21, "10"}},
         {},
         "0:Nenhum lançamento foi feito.\n\n90 não existe ou está inativo, verifique.",
         {},
         {}},
        {"gravação recusada (dia desequilibrado) desfaz a execução",
         {{1, 1, nulo, 11, 21, "10"}, {1, 1, nulo, 11, nulo, "5"}},
         {},
         "0:Nenhum lançamento foi feito.\n\nErro no LANÇAMENTO: Diferença em: 10/03/2024 débito 15,00 "
         "crédito "
         "10,00 diferença: 5,00 empresa: 1 filial: 1",
         {},
         {}},
        {"rateio explícito gravado depois do lançamento, nos dois lados",
         {{1, 1, nulo, 11, 21, "100.01"}},
         {{101, "60"}, {102, "30"}},
         "5:Operação finalizada.",
         {"11|21|100.01|1|null"},
         {"-1|101|21|60.01|3", "-1|102|21|30.00|3", "1|101|11|60.01|3", "1|102|11|30.00|3"}},
        {"rateio de 0% é recusado",
         {{1, 1, nulo, 11, 21, "10"}},
         {{101, "0"}},
         "0:Nenhum lançamento foi feito.\n\nA soma dos percentuais do rateio por centro de custo deve estar "
         "entre 0,01% e 100%.",
         {},
         {}},
    };
    for (const auto& c : casos) {
        // Split rows go first because they refer to their entry by CHAVELCTOCTB. Clearing both
        // tables keeps one case's rows out of the next one's results.
        con.ExecuteDirect("DELETE FROM LCTOGER");
        con.ExecuteDirect("DELETE FROM LCTOCTB");
        ProcessoInsereLctoTeste p(sessao);
        // Panel values are typed as text with a decimal comma and day first; "250,00" is expected
        // back from the table as 250.00.
        p.Param("pConta").SetValue("11");
        p.Param("pValor").SetValue("250,00");
        p.Param("pData").SetValue("10/03/2024");
        // The automatic split is switched off only for cases that bring their own percentages; the
        // other cases leave it on and expect no split rows.
        if (!c.rateio.empty()) p.SetLancGerencialAuto(false);
        for (const auto& [centro, percentual] : c.rateio)
            p.ConfigurarRateio(centro, Decimal::Parse(percentual));
        // Capturing c by reference is sound because Executar runs the body within the same loop
        // iteration.
        p.corpo = [&c](ProcessoInsereLctoTeste& proc) {
            // Only whether the complement is null matters here: any other value is passed on as
            // "pData", so the stored complement becomes "10/03/2024".
            for (const auto& [estab, hist, compl_, deb, cred, valor] : c.chamadas)
                proc.InserirLcto(estab, Variant(), Variant("NF 1"), Variant("pData"), Variant(), hist,
                                 compl_.IsNull() ? Variant() : Variant("pData"), deb, cred, valor);
        };
        p.Executar();
        const auto& mensagens = p.ControleMensagem();
        // Several failures share one message, one per line, so exactly one top-level node is
        // expected. This is an ASSERT because front() on an empty list would be undefined.
        ASSERT_EQ(mensagens.Filhos().size(), 1U) << c.nome;
        const auto& m = mensagens.GetNo(mensagens.Filhos().front());
        EXPECT_EQ(fmt::format("{}:{}", static_cast<int>(m.tipo), m.texto), c.mensagem) << c.nome;
        // COALESCE gives a missing debit account the value 0 and so places it last. Without it the
        // order would depend on the engine, as SQLite and PostgreSQL sort nulls differently.
        EXPECT_EQ(
            Linhas("SELECT CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST FROM LCTOCTB "
                   "ORDER BY COALESCE(CONTACTBDEB, 0) DESC"),
            c.lancamentos)
            << c.nome;
        // The join also checks the link: a split row whose company or key matched no saved entry
        // would drop out and the comparison would fail. Credit rows (-1) sort before debit rows
        // (1).
        EXPECT_EQ(
            Linhas("SELECT G.NATURLCTOCTB, G.CODIGOCENTROCUSTO, G.CONTACTB, G.VALORLCTOGER, G.ORIGEMDADO "
                   "FROM LCTOGER G JOIN LCTOCTB L ON L.CODIGOEMPRESA = G.CODIGOEMPRESA AND L.CHAVELCTOCTB "
                   "= G.CHAVELCTOCTB ORDER BY 1, 2"),
            c.gerenciais)
            << c.nome;
        // DISTINCT reduces any number of entries to one "NF 1"; an undone run must return no row.
        EXPECT_EQ(Linhas("SELECT DISTINCT NUMERODCTO FROM LCTOCTB"),
                  c.lancamentos.empty() ? std::vector<std::string>{} : std::vector<std::string>{"NF 1"})
            << c.nome;
    }
}

// Checks the declaration's effect without running the process: the company item is on the panel
// but disabled, and the selection parameter to verify is the declared one.
TEST_F(InsereLctoCtbTest, EmpresaVemDaSelecaoEOPainelNaoATroca) {
    ProcessoInsereLctoTeste p(sessao);
    EXPECT_FALSE(p.Param("pCodigoEmpresa").Habilitado());
    EXPECT_EQ(p.PegarVerificaSelecao(), "CodigoEmpresa");
}

} // namespace
} // namespace vorn
