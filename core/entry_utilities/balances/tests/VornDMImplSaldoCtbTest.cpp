// The opening-balance screen: the automatic values of a saved balance, the refusal of negative values and
// of accounts that are not analytic in every mode, the ways to type an account, the person search and the
// cost-centre test. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/balances/MensagensImplSaldo.h"
#include "core/entry_utilities/balances/VornDMImplSaldoCtb_U.h"
#include "framework/db/Esquema.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnActionList.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/UsuarioTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kAceita = "aceita";

// Company 1 (fiscal year from 1 April 2026) with a small chart: titles 1, 2 and 3, analytic accounts 10
// (nickname CAIXA), 11 and the client account 7001 of a person with a CNPJ; company 2 has account 10 as a
// synthetic one.
class ImplSaldoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, UTILCENTROCUSTO) "
                 "VALUES (1, :pData, '1')",
                 {Variant(fw::Data(2026, 4, 1))});
        std::string colunas = "CODIGOEMPRESA";
        std::string valores = "1";
        for (int g = 1; g <= 9; ++g) {
            colunas += fmt::format(", MASCGRUPO{}", g);
            valores += ", '9.9.9.99.999'";
        }
        Executar(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
        struct Conta {
            int empresa;
            std::int64_t conta;
            int tipo;
            const char* classif;
            const char* apelido;
        };
        for (const Conta& c :
             {Conta{1, 1, 1, "1", "ATIVO"}, Conta{1, 2, 1, "1.1", "CIRC"}, Conta{1, 3, 1, "1.1.1", "DISP"},
              Conta{1, 10, 2, "1.1.1.01.001", "CAIXA"}, Conta{1, 11, 2, "1.1.1.01.002", "BANCO"},
              Conta{1, 7001, 2, "1.1.2.01.001", "ALFA"}, Conta{2, 10, 1, "1", "ATIVO"}})
            Executar("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                     "APELIDOCONTA) VALUES (:pEmpresa, :pConta, :pTipo, :pClassif, :pDescr, :pApelido)",
                     {c.empresa, Variant(c.conta), c.tipo, c.classif, std::string("Conta ") + c.apelido,
                      c.apelido});
        Executar("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL) "
                 "VALUES (9001, 'Alfa Comércio Ltda', '11.222.333/0001-81')");
        Executar(
            "INSERT INTO PESSOACONTACTB (CODIGOEMPRESA, CODIGOPESSOA, CONTACTBCLI) VALUES (1, 9001, 7001)");
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().codigo = 7;
        fw::teste::GarantirUsuarioTeste(con, 7);
        Selecionar(1);
        dm.Abrir();
    }

    void Executar(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }
    void Selecionar(int empresa) {
        sessao.Selecao().SetParam("CodigoEmpresa", empresa);
        sessao.Selecao().SetParam("CodigoEstab", 1);
    }

    // A new balance of the national currency, type LN.
    void Inserir(std::optional<std::int64_t> conta, const char* valor, int natureza = 1) {
        cds().Append();
        cds().FieldByName("CODIGOMOEDA").SetValue(0);
        if (conta) cds().FieldByName("CONTACTB").SetValue(Variant(*conta));
        cds().FieldByName("NATUREZASALDO").SetValue(natureza);
        cds().FieldByName("VALORSALDO").SetValue(Variant(fw::Decimal::Parse(valor)));
    }
    // Posts and saves; the field of the refusal with its text, or "aceita".
    std::pair<std::string, std::string> Gravar() {
        try {
            cds().Post();
            dm.Salvar();
        } catch (const fw::EnField& e) {
            cds().Cancel();
            cds().CancelUpdates();
            return {e.Campo(), e.what()};
        }
        return {"", kAceita};
    }

    std::unique_ptr<fw::RowSet> Linhas() {
        return con.ExecuteQuery(
            "SELECT CONTACTB, DATASALDO, ORIGEMDADO, CODIGOUSUARIO, DATAHORAIMPLSALDOCTB, "
            "VALORSALDO, TIPOLANCAMENTO FROM IMPLSALDOCTB ORDER BY CONTACTB");
    }

    fw::TnClientDataSet& cds() { return dm.CDS(); }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos = nullptr;
    fw::PtrDM dono = fw::CriarDMNovo("VornDMImplSaldoCtb");
    TVornDMImplSaldoCtb& dm = dynamic_cast<TVornDMImplSaldoCtb&>(*dono);
};

TEST_F(ImplSaldoCtbTest, GravaComValoresAutomaticos) {
    Inserir(10, "1500.25");
    ASSERT_EQ(Gravar().second, kAceita);
    auto rs = Linhas();
    ASSERT_EQ(rs->RecordCount(), 1u);
    EXPECT_EQ(rs->Valor(0, 1).AsData(), fw::Data(2026, 3, 31)); // the day before the fiscal year
    EXPECT_EQ(rs->Valor(0, 2).AsInt(), 2);                      // typed
    EXPECT_EQ(rs->Valor(0, 3).AsInt(), 7);
    EXPECT_FALSE(rs->Valor(0, 4).IsNull());
    EXPECT_EQ(rs->Valor(0, 5).AsDecimal(), fw::Decimal::Parse("1500.25"));
    EXPECT_EQ(rs->Valor(0, 6).AsString(), "LN");

    // Imported rows say so.
    dm.SetImportacao(true);
    Inserir(11, "10.00", -1);
    ASSERT_EQ(Gravar().second, kAceita);
    rs = Linhas();
    EXPECT_EQ(rs->Valor(1, 2).AsInt(), 3);
}

// A correction after the fiscal year moved keeps the balance on the date it was entered for; a new balance
// takes the new year's date.
TEST_F(ImplSaldoCtbTest, AlteracaoMantemDataDoSaldo) {
    Inserir(10, "170000.00");
    ASSERT_EQ(Gravar().second, kAceita);
    Executar("UPDATE CFGEMPRESACTB SET DATAINICIALEXERC = :pData WHERE CODIGOEMPRESA = 1",
             {Variant(fw::Data(2027, 4, 1))});

    ASSERT_TRUE(cds().Locate("CONTACTB", {Variant(10)}));
    cds().Edit();
    cds().FieldByName("VALORSALDO").SetValue(Variant(fw::Decimal::Parse("170000.01")));
    ASSERT_EQ(Gravar().second, kAceita);
    Inserir(11, "5.00");
    ASSERT_EQ(Gravar().second, kAceita);

    auto rs = Linhas();
    ASSERT_EQ(rs->RecordCount(), 2u);
    EXPECT_EQ(rs->Valor(0, 1).AsData(), fw::Data(2026, 3, 31));
    EXPECT_EQ(rs->Valor(0, 5).AsDecimal(), fw::Decimal::Parse("170000.01"));
    EXPECT_EQ(rs->Valor(1, 1).AsData(), fw::Data(2027, 3, 31));
}

// The value and account checks hold on the desktop, on the web, in batch jobs and while importing.
TEST_F(ImplSaldoCtbTest, ValorNegativoEContaNaoAnaliticaRecusadosEmTodoModo) {
    struct Caso {
        std::optional<std::int64_t> conta;
        const char* valor;
        const char* campo; // "" when accepted
    };
    const Caso casos[] = {
        {10, "0.00", ""},
        {10, "0.01", ""},
        {10, "-0.01", "VALORSALDO"},
        {10, "-1500.00", "VALORSALDO"},
        {3, "100.00", "CONTACTB"},   // synthetic
        {999, "100.00", "CONTACTB"}, // not in the chart
    };
    struct Modo {
        const char* nome;
        fw::ModoExecucao modo;
        bool importacao;
    };
    for (const Modo& m :
         {Modo{"desktop", fw::ModoExecucao::Desktop, false}, Modo{"web", fw::ModoExecucao::Web, false},
          Modo{"lote", fw::ModoExecucao::Lote, false}, Modo{"importação", fw::ModoExecucao::Desktop, true}}) {
        sessao.SetModo(m.modo);
        sessao.SetCloud(m.modo == fw::ModoExecucao::Web);
        dm.SetImportacao(m.importacao);
        for (const auto& c : casos) {
            SCOPED_TRACE(fmt::format("{}: conta {} valor {}", m.nome, c.conta.value_or(0), c.valor));
            Inserir(c.conta, c.valor);
            const auto [campo, texto] = Gravar();
            if (*c.campo == '\0') {
                EXPECT_EQ(texto, kAceita);
                Executar("DELETE FROM IMPLSALDOCTB");
                dm.Refresh();
                continue;
            }
            EXPECT_EQ(campo, c.campo);
            EXPECT_EQ(texto, std::string(campo == "VALORSALDO" ? msg::VornSImplSaldoCtbValorInvalido
                                                               : msg::VornSImplSaldoCtbContaAnalitica));
        }
    }
    EXPECT_EQ(Linhas()->RecordCount(), 0u);
}

// The same code is analytic in one company and synthetic in another: the row's company decides.
TEST_F(ImplSaldoCtbTest, ContaDaEmpresaDoRegistro) {
    Executar("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC) VALUES (2, :pData)",
             {Variant(fw::Data(2026, 1, 1))});
    Selecionar(2);
    dm.Refresh();
    Inserir(10, "5.00");
    EXPECT_EQ(Gravar().first, "CONTACTB");
}

TEST_F(ImplSaldoCtbTest, ContaDigitadaPorCodigoApelidoOuDocumento) {
    struct Caso {
        const char* texto;
        std::optional<std::int64_t> esperada; // nullopt: the field is empty
    };
    const Caso casos[] = {
        {"11", 11},
        {"CAIXA", 10},
        {" caixa ", 10},
        {"1.1.1.01.2", 11},           // a classification laid out by the mask
        {"11.222.333/0001-81", 7001}, // the client's CNPJ
        {"11222333000181", 7001},
        {"0", std::nullopt},
    };
    cds().Append();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        cds().FieldByName("CONTACTB").SetValue(Variant(std::int64_t{3}));
        cds().FieldByName("CONTACTB").SetText(c.texto);
        if (c.esperada)
            EXPECT_EQ(cds().FieldByName("CONTACTB").AsInt64(), *c.esperada);
        else
            EXPECT_TRUE(cds().FieldByName("CONTACTB").IsNull());
    }
    // An empty text keeps the account; an unknown nickname (or anything else) is refused and keeps it too.
    cds().FieldByName("CONTACTB").SetValue(Variant(std::int64_t{10}));
    cds().FieldByName("CONTACTB").SetText("  ");
    EXPECT_EQ(cds().FieldByName("CONTACTB").AsInt64(), 10);
    for (const char* texto : {"NAOEXISTE", "' OR '1'='1", "1; DROP TABLE PLANOESPEC"}) {
        SCOPED_TRACE(texto);
        try {
            cds().FieldByName("CONTACTB").SetText(texto);
            ADD_FAILURE() << "aceitou";
        } catch (const fw::EnField& e) {
            EXPECT_EQ(e.Campo(), "CONTACTB");
            EXPECT_EQ(std::string(e.what()), msg::VornSApelidoInexistente);
        }
        EXPECT_EQ(cds().FieldByName("CONTACTB").AsInt64(), 10);
    }
    cds().Cancel();
    EXPECT_EQ(con.ExecuteQuery("SELECT COUNT(*) FROM PLANOESPEC")->Valor(0, 0).AsInt(), 7);
}

TEST_F(ImplSaldoCtbTest, PesquisaPessoaPeloNome) {
    // A saved balance, so the grid has a row to keep.
    Inserir(10, "1.00");
    ASSERT_EQ(Gravar().second, kAceita);
    ASSERT_EQ(cds().RecordCount(), 1u);

    // Only a found account starts a row, with the account filled; anything else leaves the grid as it was.
    struct Caso {
        std::optional<std::string> resposta;
        bool editando; // a row already being typed
        std::optional<std::int64_t> conta;
    };
    for (const auto& c :
         {Caso{"alfa comércio", false, 7001}, Caso{std::nullopt, false, std::nullopt},
          Caso{"   ", false, std::nullopt}, Caso{"Ninguém", false, std::nullopt},
          Caso{"alfa comércio", true, 7001}, Caso{std::nullopt, true, 11}, Caso{"Ninguém", true, 11}}) {
        SCOPED_TRACE(c.resposta.value_or("(cancelada)") + (c.editando ? " editando" : ""));
        if (c.editando) {
            cds().Append();
            cds().FieldByName("CONTACTB").SetValue(Variant(std::int64_t{11}));
        }
        dialogos->ResponderTexto("TVornDMImplSaldoCtb.PesquisaPessoa", c.resposta);
        ASSERT_TRUE(dm.Acoes().ExecutarAction("actPesquisaPessoa"));
        if (!c.conta) {
            EXPECT_EQ(cds().State(), fw::EstadoDataSet::Browse);
            EXPECT_FALSE(cds().HouveAlteracoes());
            EXPECT_EQ(cds().RecordCount(), 1u);
            EXPECT_EQ(cds().FieldByName("CONTACTB").AsInt64(), 10);
            continue;
        }
        ASSERT_EQ(cds().State(), fw::EstadoDataSet::Insert);
        if (!c.editando) {
            EXPECT_EQ(cds().FieldByName("CODIGOMOEDA").AsInteger(), 0);
        }
        EXPECT_EQ(cds().FieldByName("CONTACTB").AsInt64(), *c.conta);
        cds().Cancel();
    }
}

// A distribution on a synthetic account covers every account beneath it.
TEST_F(ImplSaldoCtbTest, ContaComRateioPelaClassificacaoDosPais) {
    EXPECT_FALSE(dm.VerificarContaRateio(1, 10));
    Executar("INSERT INTO PLESPECCENCUS (CODIGOEMPRESA, CONTACTB) VALUES (1, 2)"); // 1.1
    struct Caso {
        int empresa;
        std::int64_t conta;
        bool rateio;
    };
    for (const auto& c : {Caso{1, 10, true}, Caso{1, 11, true}, Caso{1, 2, true}, Caso{1, 1, false},
                          Caso{1, 0, false}, Caso{1, 999, false}, Caso{2, 10, false}}) {
        SCOPED_TRACE(fmt::format("{}/{}", c.empresa, c.conta));
        EXPECT_EQ(dm.VerificarContaRateio(c.empresa, c.conta), c.rateio);
    }
    Inserir(10, "1.00");
    ASSERT_EQ(Gravar().second, kAceita);
    EXPECT_TRUE(dm.GetRttiProperty("ExibirDetalheRateio").AsBool());
    Executar("UPDATE CFGEMPRESACTB SET UTILCENTROCUSTO = '0'");
    EXPECT_FALSE(dm.ExibirDetalheRateio());
}

} // namespace
} // namespace vorn
