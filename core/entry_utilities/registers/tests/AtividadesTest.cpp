// The activities register (the IFRS activity start date, its lookup twin) and the copy of an account's
// activity apportionment to other accounts in add and replace modes, with its counters and its all-or-nothing
// write. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/registers/VornDMAtivDiferenc_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Decimal.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

// Covers three modules around activities: the register's rule on the start date, the lookup list,
// and the process that copies one account's apportionment to others. The base fixture supplies a
// database with company 1 selected, and the derived fixtures add a helper that saves an activity
// and one that runs the copy. Data is seeded by direct SQL, the module under test is run through
// its own interface, and the tables are read back by SQL. The copy's outcome is compared both as a
// message tree and as the complete list of apportionment rows, so a wrong counter and a wrong row
// are both caught.
class AtividadesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
};

// Saves a new activity starting on `inicio`; the refusal "CAMPO: texto", empty when saved.
class CadastroAtividadesTest : public AtividadesTest {
protected:
    // Fills a new row, then posts and saves it inside the try, so a field refusal from either step
    // is returned as text. The final date is fixed at 31/12/2026, so the starts passed in have to
    // come before it.
    std::string Gravar(int codigo, fw::Data inicio) {
        auto& tela = fw::CriarDMComo<TVornDMAtivDiferenc>("TVornDMAtivDiferenc");
        tela.Abrir();
        auto& ds = tela.CDS();
        ds.Append();
        ds.FieldByName("CODIGOEMPRESA").SetValue(1);
        ds.FieldByName("CODIGOATIVDIF").SetValue(Variant(std::int64_t{codigo}));
        ds.FieldByName("DESCRATIVDIF").SetValue(fmt::format("Atividade {}", codigo));
        ds.FieldByName("DATAINICIAL").SetValue(Variant(inicio));
        ds.FieldByName("DATAFINAL").SetValue(Variant(fw::Data(2026, 12, 31)));
        try {
            ds.Post();
            tela.Salvar();
            return {};
        } catch (const fw::EnField& e) {
            // The pending edit is dropped before the refusal is returned.
            ds.Cancel();
            return e.Campo() + ": " + e.what();
        }
    }
};

TEST_F(CadastroAtividadesTest, InicioNaoAntesDoControleDeAtividadesIFRS) {
    // The date in the text is the DATAINIATIVIDADE of the option row inserted below, 2025-03-01,
    // written day first.
    const std::string antes =
        "DATAINICIAL: A data inicial da atividade não pode ser inferior a data de inicio "
        "de uso das atividades na opção do IFRS (01/03/2025)";
    struct Caso {
        int codigo;
        fw::Data inicio;
        std::string erro;
    };
    // Without any IFRS option every start is accepted.
    EXPECT_EQ(Gravar(1, fw::Data(2000, 1, 1)), "");
    Sql("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO, CTRLAATIVIDADE, DATAINIATIVIDADE) VALUES (1, "
        "'2025-01-01', '1', '2025-03-01')");
    // The option row went in by direct SQL, so the IFRS helper is told that company 1's options
    // changed before the next save relies on them.
    fw::TnUtilOpcaoIFRS::NotificarAlteracao(1);
    // The cases sit around the limit of 01/03/2025: the day before is refused, the day itself and
    // the day after are accepted.
    for (const auto& c : {Caso{2, fw::Data(2025, 2, 28), antes}, Caso{3, fw::Data(2025, 3, 1), ""},
                          Caso{4, fw::Data(2025, 3, 2), ""}})
        EXPECT_EQ(Gravar(c.codigo, c.inicio), c.erro) << c.inicio.ToString();
    const auto gravadas = con.ExecuteQuery("SELECT CODIGOATIVDIF FROM ATIVDIFERENC ORDER BY CODIGOATIVDIF");
    ASSERT_EQ(gravadas->RecordCount(), 3u);
    // Activities 1, 3 and 4 were saved, so the second row in code order is 3. Finding 2 there
    // would mean the refused activity had been stored.
    EXPECT_EQ(gravadas->Valor(1, 0).AsInt(), 3);
}

TEST_F(CadastroAtividadesTest, ConsultaListaAsAtividadesDaEmpresa) {
    Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (2, 'Beta')");
    // Activity 7 is inserted before 3 and company 2 owns 5, so the expected "3, 7" shows both the
    // ordering by code and the filter by company.
    Sql("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, DATAFINAL) "
        "VALUES "
        "(1, 7, 'Comércio', '2026-01-01', '2026-12-31'), (1, 3, 'Serviços', '2026-01-01', '2026-12-31'), "
        "(2, 5, 'Outra', '2026-01-01', '2026-12-31')");
    auto& consulta = fw::CriarDMComo<fw::TnDMClientDataSet>("TVornDCAtivDiferenc");
    consulta.Abrir();
    auto& ds = consulta.CDS();
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(fmt::format("{}:{}", ds.FieldByName("CODIGOATIVDIF").AsString(),
                                     ds.FieldByName("DESCRATIVDIF").AsString()));
    EXPECT_EQ(linhas, (std::vector<std::string>{"3:Serviços", "7:Comércio"}));
}

// Accounts 10 (source: activities 1 at 60%, 2 at 0%, 3 at -5%), 11 (activity 9 at 100%), 12 and 13 (none);
// 99 is not in the chart.
class DuplicarAtividadesTest : public AtividadesTest {
protected:
    void SetUp() override {
        // The base SetUp runs first because the accounts and activities below belong to the
        // company it inserts.
        AtividadesTest::SetUp();
        // Classification and description are derived from the account number so that they differ:
        // account 12 gets "3.1.12" and "Conta 12".
        for (std::int64_t conta : {10, 11, 12, 13})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                "VALUES (1, "
                ":pConta, 2, :pClassif, :pDescr)",
                {Variant(conta), fmt::format("3.1.{}", conta), fmt::format("Conta {}", conta)});
        for (int atividade : {1, 2, 3, 9})
            Sql("INSERT INTO ATIVDIFERENC (CODIGOEMPRESA, CODIGOATIVDIF, DESCRATIVDIF, DATAINICIAL, "
                "DATAFINAL) "
                "VALUES (1, :pA, 'Atividade', '2026-01-01', '2026-12-31')",
                {Variant(atividade)});
        Rateio(10, 1, "60");
        Rateio(10, 2, "0");
        Rateio(10, 3, "-5");
        Rateio(11, 9, "100");
    }
    void Rateio(std::int64_t conta, int atividade, const char* percentual) {
        // The share is parsed from text into a decimal, so no binary rounding enters the seeded
        // values.
        Sql("INSERT INTO ATIVDIFERENCPLESPECRATEIO (CODIGOEMPRESA, CONTACTB, CODIGOATIVDIF, PERCENTUAL) "
            "VALUES (1, "
            ":pConta, :pAtividade, :pPercentual)",
            {Variant(conta), Variant(atividade), Variant(fw::Decimal::Parse(percentual))});
    }

    // The run's messages, "kind: text", children indented.
    std::vector<std::string> Rodar(const std::string& origem, const std::string& destinos,
                                   const char* alterar) {
        // A new instance is made for each run, so counters and messages of an earlier run cannot
        // leak in. The reference p is valid only while dm is held.
        auto dm = fw::CriarDMNovo("TVornDPDuplicarAtividades");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        // Parameters are given as text. The destination takes ranges and single accounts together:
        // "11..13;99" means 11, 12, 13 and 99.
        p.AplicarTextos({{"pContaCtbOrigem", origem},
                         {"pContaCtbDestino", destinos},
                         {"pAlterarPercentualDest", alterar}});
        p.Executar();
        std::vector<std::string> r;
        const auto& arvore = p.ControleMensagem();
        // Two levels are walked, the top nodes and their children. A message nested deeper would
        // not appear in the result.
        for (const int no : arvore.Filhos()) {
            // The kind is printed as the number of its enum value, which is the leading digit in
            // the expected texts.
            r.push_back(
                fmt::format("{}: {}", static_cast<int>(arvore.GetNo(no).tipo), arvore.GetNo(no).texto));
            for (const int filho : arvore.Filhos(no))
                r.push_back(fmt::format("  {}: {}", static_cast<int>(arvore.GetNo(filho).tipo),
                                        arvore.GetNo(filho).texto));
        }
        return r;
    }

    // "conta/atividade=percentual" of every row; "-" for an empty share.
    std::vector<std::string> Linhas() {
        const auto rs =
            con.ExecuteQuery("SELECT CONTACTB, CODIGOATIVDIF, PERCENTUAL FROM ATIVDIFERENCPLESPECRATEIO "
                             "ORDER BY CONTACTB, CODIGOATIVDIF");
        std::vector<std::string> r;
        // Shares are rescaled to no decimals, so 60 reads "60" whatever scale the database
        // returns. A null share becomes "-", which keeps it apart from a stored zero.
        for (std::size_t i = 0; i < rs->RecordCount(); ++i)
            r.push_back(fmt::format(
                "{}/{}={}", rs->Valor(i, 0).AsInt64(), rs->Valor(i, 1).AsInt64(),
                rs->Valor(i, 2).IsNull() ? "-" : rs->Valor(i, 2).AsDecimal().Rescale(0).ToString()));
        return r;
    }
};

// The message tree of a successful run: a heading with the two counters as its children, then the
// closing line at top level.
std::vector<std::string> Sucesso(int incluidas, int alteradas) {
    return {"3: Informações", fmt::format("  3: Contas com atividades incluídas: {}", incluidas),
            fmt::format("  3: Contas com atividades alteradas: {}", alteradas),
            "5: Processo concluído com Sucesso."};
}

TEST_F(DuplicarAtividadesTest, ModosIncluirESubstituir) {
    const std::vector<std::string> original{"10/1=60", "10/2=0", "10/3=-5", "11/9=100"};
    struct Caso {
        const char* nome;
        std::string destinos;
        const char* alterar;
        std::vector<std::string> mensagens;
        std::vector<std::string> linhas;
    };
    // Shares that are not positive are copied as empty ones: the source's 0 and -5 turn up as
    // "12/2=-" and "12/3=-", while 60 is kept. In the first case 11 already has activities and 99
    // is not in the chart, so only 12 and 13 count, giving 2 included and 0 altered.
    for (const auto& c : {
             // Add mode: the account with activities is left alone and not counted; 99 is not in the chart.
             Caso{"incluir",
                  "11..13;99",
                  "0",
                  Sucesso(2, 0),
                  {"10/1=60", "10/2=0", "10/3=-5", "11/9=100", "12/1=60", "12/2=-", "12/3=-", "13/1=60",
                   "13/2=-", "13/3=-"}},
             // Replace mode: 11 loses its own rows once and counts as altered.
             Caso{"substituir",
                  "11;12",
                  "1",
                  Sucesso(1, 1),
                  {"10/1=60", "10/2=0", "10/3=-5", "11/1=60", "11/2=-", "11/3=-", "12/1=60", "12/2=-",
                   "12/3=-"}},
             // The source among the destinations in replace mode: deleted and written again from what was
             // read.
             Caso{"origem no destino", "10", "1", Sucesso(0, 1), {"10/1=60", "10/2=-", "10/3=-", "11/9=100"}},
             Caso{"origem no destino, incluir", "10", "0", Sucesso(0, 0), original},
         }) {
        // Each case starts from the same four rows, because the run before it may have replaced or
        // added some.
        Sql("DELETE FROM ATIVDIFERENCPLESPECRATEIO");
        Rateio(10, 1, "60");
        Rateio(10, 2, "0");
        Rateio(10, 3, "-5");
        Rateio(11, 9, "100");
        EXPECT_EQ(Rodar("10", c.destinos, c.alterar), c.mensagens) << c.nome;
        EXPECT_EQ(Linhas(), c.linhas) << c.nome;
    }
}

TEST_F(DuplicarAtividadesTest, FalhaNaoAlteraNada) {
    const std::vector<std::string> original{"10/1=60", "10/2=0", "10/3=-5", "11/9=100"};
    // A source account without activities.
    EXPECT_EQ(
        Rodar("12", "13", "1"),
        (std::vector<std::string>{"0: Erro ao processar: Conta origem não possui atividades cadastradas!",
                                  "5: Processo concluído com erros, nenhum dado foi alterado."}));
    // The refusal comes before any row is touched or is undone in full; either way the table must
    // match the seed exactly.
    EXPECT_EQ(Linhas(), original);

    // The database refuses account 13, the last one: the accounts written before it are undone.
    if (con.PegarTipoCon() == 3) {
        // PostgreSQL needs a trigger function, while SQLite carries the condition and the abort in
        // the trigger itself. Both refuse inserts for account 13 and let the others through.
        Sql("CREATE FUNCTION FN_TESTE_RATEIO() RETURNS trigger AS $$ BEGIN IF NEW.CONTACTB = 13 THEN RAISE "
            "EXCEPTION 'rateio recusado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Sql("CREATE TRIGGER TG_TESTE_RATEIO BEFORE INSERT ON ATIVDIFERENCPLESPECRATEIO FOR EACH ROW EXECUTE "
            "FUNCTION FN_TESTE_RATEIO()");
    } else {
        Sql("CREATE TRIGGER TG_TESTE_RATEIO BEFORE INSERT ON ATIVDIFERENCPLESPECRATEIO WHEN NEW.CONTACTB = "
            "13 "
            "BEGIN SELECT RAISE(ABORT, 'rateio recusado'); END");
    }
    // In replace mode account 11 loses its own activity 9 before 13 is refused. Getting the
    // original rows back therefore shows that deletions are undone as well as insertions.
    const auto mensagens = Rodar("10", "11..13", "1");
    ASSERT_EQ(mensagens.size(), 2u);
    // Only the prefix is compared, since the rest of the text depends on the database.
    EXPECT_TRUE(mensagens[0].starts_with("0: Erro ao processar: ")) << mensagens[0];
    EXPECT_EQ(mensagens[1], "5: Processo concluído com erros, nenhum dado foi alterado.");
    EXPECT_EQ(Linhas(), original);
    // The failed run must also close its transaction; otherwise later statements on this
    // connection would run inside it.
    EXPECT_FALSE(con.InTransaction());
}

TEST_F(DuplicarAtividadesTest, DestinoInvalidoNoSeuItem) {
    // A reversed range is not reported in the message tree: it throws, and the exception names the
    // parameter at fault. Reaching the line after Rodar means the range was accepted.
    try {
        Rodar("10", "13..11", "0");
        ADD_FAILURE() << "aceitou o intervalo invertido";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pContaCtbDestino");
    }
}

} // namespace
} // namespace vorn
