// Client and supplier account maintenance: a person's wrong account moved onto the reserved code over every
// table that names it, on the screen and as an engine inside the caller's transaction. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "core/chart_conversion/VornDPManutencaoContaCtb_U.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Decimal.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/SaldosCtbTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;

constexpr const char* kDestinoExiste = "ManutencaoContaCtb.DestinoExiste";

class ManutencaoContaCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
        Exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa Ltda'), (2, 'Beta Ltda')");
        for (int e : {1, 2}) {
            Exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (:e, "
                 "'2024-01-01', '2024-12-31')",
                 {e});
            Exec("INSERT INTO CFGEMPRESAGEM (CODIGOEMPRESA, USAGRUPESSOAPADRAO) VALUES (:e, '1')", {e});
            Exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, CLASSIFCLIENTE, CLASSIFFORNEC, CODIGOGRUPESSOA) "
                 "VALUES (:e, '1.1.03', '2.1.05', 7)",
                 {e});
            for (auto [conta, tipo, classif, descr] :
                 std::vector<std::tuple<int, int, const char*, const char*>>{
                     {1, 1, "1", "ATIVO"},
                     {10, 2, "1.1.01", "CAIXA"},
                     {300, 2, "1.1.03", "CLIENTE ERRADO"},
                     {400, 2, "2.1.05", "FORNEC ERRADO"},
                     {500, 2, "1.1.09", "CLIENTE OUTRO"},
                     {600, 2, "2.1.09", "FORNEC OUTRO"}})
                Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                     "VALUES (:e, :c, :t, :k, :d)",
                     {e, conta, tipo, classif, descr});
            Exec("INSERT INTO CFGPLANOESPECPESSOA (CODIGOEMPRESA, TIPOPESSOA, FORMAPESSOA, CLASSIFCONTA) "
                 "VALUES "
                 "(:e, 1, 1, '1.1.09'), (:e, 2, 1, '2.1.09')",
                 {e});
        }
        Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (50, 'ACME COMERCIO LTDA'), (51, 'SO "
             "CLIENTE')");
        Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES "
             "(7, "
             "50, 60050, 50050), (7, 51, 60051, NULL)");
        int chave = 0;
        for (int e : {1, 2})
            for (int conta : {300, 400, 500, 600}) {
                Lcto(e, ++chave, conta, 10, "100.00");
                Lcto(e, ++chave, 10, conta, "30.00");
            }
        Exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOCENTROCUSTO, NATURLCTOCTB, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER) VALUES (1, 1, 3, 1, 300, :d, 100)",
             {fw::Data{2024, 3, 1}});
        Exec("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, "
             "300, 1, "
             "'CUSTOMER')");
    }

    void Exec(std::string_view sql, const std::vector<Variant>& v = {}) { con.ExecuteDirect(sql, v); }
    std::int64_t Contar(const std::string& sql) { return con.ExecuteQuery(sql)->Valor(0, 0).AsInt64(); }

    void Lcto(int e, int chave, int deb, int cred, const char* valor) {
        Exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
             "CONTACTBCRED, TIPOLANCAMENTO, VALORLCTOCTB) VALUES (:e, :k, 1, :d, :a, :b, 'LN', :v)",
             {e, chave, fw::Data{2024, 3, 1 + chave % 20}, deb, cred, fw::Decimal::Parse(valor)});
    }

    // The company's chart and the accounts of its entries, as text.
    std::vector<std::string> Estado(int e) {
        std::vector<std::string> r;
        auto rs =
            con.ExecuteQuery(fmt::format("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = "
                                         "{} ORDER BY 1",
                                         e));
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("{} {}", l[0].AsInt64(), l[1].AsString()));
        rs = con.ExecuteQuery(
            fmt::format("SELECT CONTACTBDEB, CONTACTBCRED, COUNT(*) FROM LCTOCTB WHERE "
                        "CODIGOEMPRESA = {} GROUP BY CONTACTBDEB, CONTACTBCRED ORDER BY 1, 2",
                        e));
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("L {} {} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsInt64()));
        return r;
    }

    fw::TnDMPowerParam& Processo(const std::string& conta, const std::string& pessoa, bool motor = false,
                                 const char* descricao = "1") {
        auto& p = fw::CriarDMComo<fw::TnDMPowerParam>("TVornDPManutencaoContaCtb");
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pContaCtb").SetValue(conta);
        p.Param("pCodigoPessoa").SetValue(pessoa);
        p.Param("pAlterarDescricao").SetValue(descricao);
        if (motor) p.SetAutomatico(true);
        return p;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

// Which account goes where, by the company's classifications and the person registers' types; the refusals.
TEST_F(ManutencaoContaCtbTest, ContaMovidaParaAReserva) {
    struct Caso {
        const char* nome;
        const char* conta;
        const char* pessoa;
        std::optional<std::int64_t> nova; // none: nothing changes
        std::string recusa;               // the refusal's text, when refused
        std::string descricao = "Acme Comercio Ltda";
    };
    const std::vector<Caso> casos{
        {"cliente", "300", "50", 60050, ""},
        {"fornecedor", "400", "50", 50050, ""},
        {"CFGPLANOESPECPESSOA tipo 1", "500", "50", 60050, ""},
        {"CFGPLANOESPECPESSOA tipo 2", "600", "50", 50050, ""},
        {"sem reserva de fornecedor", "300", "51", std::nullopt,
         "Não foi encontrada a reserva de código para o cliente/fornecedor 51!"},
        {"conta não cadastrada", "999", "50", std::nullopt,
         "Conta contábil 999 não cadastrada para a empresa 1!"},
        {"classificação de outro grupo", "10", "50", std::nullopt,
         "Conta contábil (classificação) não pertence ao grupo de clientes ou fornecedores!\r\nPara maiores "
         "informações consulte a documentação do processo."},
    };
    const auto outra = Estado(2);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fw::Transacao caso(con);
        const auto antes = Estado(1);
        auto& p = Processo(c.conta, c.pessoa);
        if (!c.recusa.empty()) {
            try {
                p.Executar();
                ADD_FAILURE() << "não recusou";
            } catch (const fw::EnParam& e) {
                EXPECT_EQ(std::string(e.what()), c.recusa);
            }
            EXPECT_EQ(Estado(1), antes);
        } else {
            p.Executar();
            const auto velha = std::stoll(c.conta);
            EXPECT_TRUE(TabelasQueUsamContaTP(con, 1, velha).empty());
            EXPECT_EQ(
                Contar(fmt::format(
                    "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = {}", velha)),
                0);
            EXPECT_EQ(Contar(fmt::format(
                          "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = {} "
                          "AND DESCRCONTA = '{}' AND TIPOCONTACALC = 1",
                          *c.nova, c.descricao)),
                      1);
            EXPECT_EQ(Contar(fmt::format(
                          "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1 AND (CONTACTBDEB = {0} "
                          "OR CONTACTBCRED = {0})",
                          *c.nova)),
                      2);
            GarantirSaldosCtbMarcados(con);
            fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
            ASSERT_FALSE(p.ControleMensagem().TemErro());
        }
        EXPECT_EQ(Estado(2), outra);
        fw::DestruirDM("TVornDPManutencaoContaCtb");
        caso.Desfazer();
    }
}

// The count of the message: description, copy, two entries, the managerial line, the language row and the
// delete. An account already under its reserve changes nothing.
TEST_F(ManutencaoContaCtbTest, MensagemEContaJaReservada) {
    auto& p = Processo("300", "50");
    p.Executar();
    const auto& m = p.ControleMensagem();
    ASSERT_EQ(m.Filhos().size(), 1u);
    EXPECT_EQ(m.GetNo(m.Filhos()[0]).texto, "Foram realizadas 7 alterações com sucesso!");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = 1 AND CONTACTB = 60050"),
              1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOGER WHERE CODIGOEMPRESA = 1 AND CONTACTB = 60050"), 1);
    fw::DestruirDM("TVornDPManutencaoContaCtb");

    const auto antes = Estado(1);
    auto& de_novo = Processo("60050", "50");
    de_novo.Executar();
    EXPECT_EQ(Estado(1), antes);
    EXPECT_TRUE(de_novo.ControleMensagem().Filhos().empty());
    EXPECT_TRUE(dialogos_->Feitas().empty());
}

// A target already in the chart: the screen asks ("Não" keeps everything), the engine moves into it and
// keeps its description; 100 debit and 100 credit of opening balance cancel out and leave no row.
TEST_F(ManutencaoContaCtbTest, DestinoExistenteESaldosQueSeAnulam) {
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
         "60050, "
         "2, '1.1.03', 'ACME JA EXISTE')");
    for (auto [conta, natureza, tipo] :
         std::vector<std::tuple<int, int, const char*>>{{300, 1, "LN"}, {60050, -1, "LN"}, {300, 1, "LF"}})
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 1, :t, :c, :d, :n, 100)",
             {tipo, conta, fw::Data{2023, 12, 31}, natureza});
    const auto antes = Estado(1);
    dialogos_->Responder(kDestinoExiste, 1);
    Processo("300", "50").Executar();
    EXPECT_EQ(dialogos_->Feitas().size(), 1u);
    EXPECT_EQ(Estado(1), antes);
    fw::DestruirDM("TVornDPManutencaoContaCtb");

    Processo("300", "50", true).Executar();
    EXPECT_EQ(dialogos_->Feitas().size(), 1u);
    EXPECT_EQ(
        Contar(
            "SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB = 60050 AND DESCRCONTA = "
            "'ACME JA EXISTE'"),
        1);
    EXPECT_TRUE(TabelasQueUsamContaTP(con, 1, 300).empty());
    // LN merged to nothing; LF moved on its own.
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND TIPOLANCAMENTO = 'LN'"),
              0);
    EXPECT_EQ(
        Contar("SELECT COUNT(*) FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND TIPOLANCAMENTO = 'LF' AND "
               "CONTACTB = 60050"),
        1);
}

// As an engine per row inside the caller's transaction: it asks nothing, and the caller's rollback undoes
// every row. A collision no handler takes fails the run with nothing of it left.
TEST_F(ManutencaoContaCtbTest, MotorNaTransacaoDoChamadorEFalha) {
    Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (1, "
         "60050, "
         "2, '1.1.03', 'ACME JA EXISTE')");
    const auto antes = Estado(1);
    {
        fw::Transacao chamador(con);
        for (const char* conta : {"300", "400"}) {
            auto dm = fw::CriarDMNovo("TVornDPManutencaoContaCtb");
            auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
            p.Param("pCodigoEmpresa").SetAsString("1");
            p.Param("pContaCtb").SetAsString(conta);
            p.Param("pCodigoPessoa").SetAsString("50");
            p.Param("pAlterarDescricao").SetAsString("0");
            p.Executar();
        }
        EXPECT_TRUE(TabelasQueUsamContaTP(con, 1, 300).empty());
        EXPECT_TRUE(TabelasQueUsamContaTP(con, 1, 400).empty());
        chamador.Desfazer();
    }
    EXPECT_TRUE(dialogos_->Feitas().empty());
    EXPECT_EQ(Estado(1), antes);

    // Both accounts in one history group: the group's key cannot hold both.
    Exec("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 300, 4), (1, "
         "60050, "
         "4)");
    auto& p = Processo("300", "50", true);
    EXPECT_ANY_THROW(p.Executar());
    EXPECT_TRUE(p.ControleMensagem().TemErro());
    EXPECT_EQ(Estado(1), antes);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLESPGRHISTCTB WHERE CONTACTB = 300"), 1);
    fw::DestruirDM("TVornDPManutencaoContaCtb");

    // A table the conversion does not change still names the account: it is not deleted, nothing changes.
    Exec("DELETE FROM PLESPGRHISTCTB");
    Exec("INSERT INTO BANCOCONTA (CODIGOCONTABANCARIA, CODIGOEMPRESA, CODIGOESTAB, CONTACTB) VALUES (1, 1, "
         "1, 400)");
    auto& banco = Processo("400", "50", true);
    try {
        banco.Executar();
        ADD_FAILURE() << "moveu a conta de um banco";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("BANCOCONTA"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Estado(1), antes);
}

// A list run leaves what one run per account leaves, account by account: the same rows and the same lines.
// The list holds an account the one before creates (it is read after that move), two accounts into one
// existing target (the second moves into the first's), opening balances merged, and an account already
// under its reserve.
TEST_F(ManutencaoContaCtbTest, ListaIgualAUmaExecucaoPorConta) {
    using Lista = TVornDPManutencaoContaCtb;
    for (auto [conta, natureza, valor] :
         std::vector<std::tuple<int, int, const char*>>{{300, 1, "100"}, {500, -1, "40"}, {400, -1, "25"}})
        Exec("INSERT INTO IMPLSALDOCTB (CODIGOEMPRESA, CODIGOESTAB, CODIGOMOEDA, TIPOLANCAMENTO, CONTACTB, "
             "DATASALDO, NATUREZASALDO, VALORSALDO) VALUES (1, 1, 1, 'LN', :c, :d, :n, :v)",
             {conta, fw::Data{2023, 12, 31}, natureza, fw::Decimal::Parse(valor)});
    const std::vector<Lista::ContaPessoa> contas{{300, 50}, {400, 50}, {60050, 50}, {500, 50}, {600, 50}};
    const auto estado = [&] {
        auto r = Estado(1);
        const auto rs = con.ExecuteQuery(
            "SELECT CONTACTB, NATUREZASALDO, CAST(VALORSALDO AS VARCHAR(30)) FROM IMPLSALDOCTB WHERE "
            "CODIGOEMPRESA = 1 ORDER BY 1");
        for (const auto& l : rs->Linhas())
            r.push_back(fmt::format("S {} {} {}", l[0].AsInt64(), l[1].AsInt64(), l[2].AsString()));
        for (const auto* t : {"LCTOGER", "PLANOESPECIDIOMA"})
            r.push_back(fmt::format(
                "{} {}", t, Contar(fmt::format("SELECT SUM(CONTACTB) FROM {} WHERE CODIGOEMPRESA = 1", t))));
        return r;
    };
    std::vector<std::string> linhasUmaPorUma, linhasLista;
    std::vector<std::string> depoisUmaPorUma, depoisLista;
    {
        fw::Transacao caso(con);
        for (const auto& c : contas) {
            auto& p = Processo(std::to_string(c.conta), std::to_string(c.pessoa), true);
            p.Executar();
            for (int no : p.ControleMensagem().Filhos())
                linhasUmaPorUma.push_back(fmt::format("{}: {} {}", c.conta,
                                                      static_cast<int>(p.ControleMensagem().GetNo(no).tipo),
                                                      p.ControleMensagem().GetNo(no).texto));
            fw::DestruirDM("TVornDPManutencaoContaCtb");
        }
        depoisUmaPorUma = estado();
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        caso.Desfazer();
    }
    {
        fw::Transacao caso(con);
        auto& p = fw::CriarDMComo<Lista>("TVornDPManutencaoContaCtb");
        p.SetAutomatico(true);
        p.Param("pCodigoEmpresa").SetValue("1");
        p.Param("pAlterarDescricao").SetValue("1");
        std::vector<std::int64_t> vistas;
        p.ExecutarContas(contas, [&](const Lista::ContaPessoa& c, const Lista::LinhasConta& linhas) {
            vistas.push_back(c.conta);
            for (const auto& [tipo, texto] : linhas)
                linhasLista.push_back(fmt::format("{}: {} {}", c.conta, static_cast<int>(tipo), texto));
        });
        EXPECT_EQ(vistas, (std::vector<std::int64_t>{300, 400, 60050, 500, 600}));
        depoisLista = estado();
        // 300 and 500 merged into 60050 (100 D - 40 C), 400 moved to 50050.
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND CONTACTB = 60050 AND "
                         "NATUREZASALDO = 1 AND VALORSALDO = 60"),
                  1);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM IMPLSALDOCTB WHERE CODIGOEMPRESA = 1 AND CONTACTB = 50050"),
                  1);
        GarantirSaldosCtbMarcados(con);
        fw::teste::EsperarSaldosCtbIguaisAoRecalculo(con);
        fw::DestruirDM("TVornDPManutencaoContaCtb");
        caso.Desfazer();
    }
    EXPECT_EQ(depoisLista, depoisUmaPorUma);
    EXPECT_EQ(linhasLista, linhasUmaPorUma);
    ASSERT_EQ(linhasLista.size(), 4u);
    EXPECT_NE(linhasLista[0].find("300: "), std::string::npos);
}

// A list stops at the account that fails, as runs one by one would: the accounts before it stay corrected
// (their own transaction, even when they were moved together first), the failing one and those after it
// are left as they were and its error is raised. A refused account stops the list the same way.
TEST_F(ManutencaoContaCtbTest, ListaParaNaContaQueFalha) {
    using Lista = TVornDPManutencaoContaCtb;
    Exec("INSERT INTO PESSOA (CODIGOPESSOA, NOMEPESSOA) VALUES (52, 'TERCEIRO')");
    Exec("INSERT INTO GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) VALUES (7, "
         "52, 60052, 50052)");
    for (int e : {1, 2}) {
        Exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
             "(:e, 700, 2, '1.1.03', 'CLIENTE SETE'), (:e, 50050, 2, '2.1.05', 'FORNEC JA EXISTE')",
             {e});
        // 400 cannot join 50050's history group.
        Exec("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (:e, 400, 4), "
             "(:e, 50050, 4)",
             {e});
    }
    struct Caso {
        const char* nome;
        int empresa;
        std::vector<Lista::ContaPessoa> contas;
        std::string erro; // empty: any error
    };
    const std::vector<Caso> casos{
        {"movimento que falha", 1, {{300, 50}, {400, 50}, {700, 52}}, ""},
        {"conta recusada",
         2,
         {{300, 50}, {999, 50}, {700, 52}},
         "Conta contábil 999 não cadastrada para a "
         "empresa 2!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const auto existe = [&](int conta) {
            return Contar(
                       fmt::format("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = {} AND CONTACTB = "
                                   "{}",
                                   c.empresa, conta)) == 1;
        };
        auto& p = fw::CriarDMComo<Lista>("TVornDPManutencaoContaCtb");
        p.SetAutomatico(true);
        p.Param("pCodigoEmpresa").SetValue(std::to_string(c.empresa));
        std::vector<std::int64_t> vistas;
        try {
            p.ExecutarContas(c.contas, [&](const Lista::ContaPessoa& conta, const Lista::LinhasConta&) {
                vistas.push_back(conta.conta);
            });
            ADD_FAILURE() << "não falhou";
        } catch (const std::exception& e) {
            if (!c.erro.empty()) EXPECT_EQ(std::string(e.what()), c.erro);
        }
        EXPECT_EQ(vistas, std::vector<std::int64_t>{300});
        EXPECT_FALSE(existe(300));
        EXPECT_TRUE(existe(60050));
        EXPECT_TRUE(existe(400));
        EXPECT_TRUE(existe(700));
        EXPECT_FALSE(existe(60052));
        EXPECT_EQ(
            Contar(fmt::format("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = {} AND (CONTACTBDEB = "
                               "400 OR CONTACTBCRED = 400)",
                               c.empresa)),
            2);
        fw::DestruirDM("TVornDPManutencaoContaCtb");
    }
}

} // namespace
} // namespace vorn
