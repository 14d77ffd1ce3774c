// The company update from the standard chart: the chart configuration, the accounts and their details
// copied per company, what each company keeps as its own, one transaction per company (a failing company
// left exactly as it was), the cancel between companies and the report. SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/db/Esquema.h"
#include "framework/dm/ExecucaoExclusiva.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Excecoes.h"
#include "framework/messages/Progresso.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Keeps the texts it was given where the test reads them after the run's process is gone.
class ProgressoGravado : public fw::ProgressoMemoria {
public:
    ProgressoGravado(std::vector<std::string>* textos, std::vector<std::string>* parciais)
        : textos_(textos), parciais_(parciais) {}
    void Texto(std::string texto) override {
        if (textos_) textos_->push_back(texto);
        ProgressoMemoria::Texto(std::move(texto));
    }
    void Parcial(std::int64_t posicao, std::int64_t total, std::string texto) override {
        if (parciais_ && (parciais_->empty() || parciais_->back() != texto) && !texto.empty())
            parciais_->push_back(texto);
        ProgressoMemoria::Parcial(posicao, total, std::move(texto));
    }

private:
    std::vector<std::string>* textos_;
    std::vector<std::string>* parciais_;
};

using fw::Variant;
using Linhas = std::vector<std::string>;

// A progress that cancels the run once the total bar reaches `parada`.
class ProgressoQueCancela : public fw::ProgressoMemoria {
public:
    explicit ProgressoQueCancela(std::int64_t parada) : parada_(parada) {}
    void Avancar(std::int64_t n, std::string texto) override {
        ProgressoMemoria::Avancar(n, std::move(texto));
        if (Posicao() >= parada_) Cancelar();
    }

private:
    std::int64_t parada_;
};

// Standard chart 1 (accounts 1 to 5000, masks 9.9.99.999) followed by companies 1 to 5; company 1 is the
// one with a history: accounts of its own, a nickname, a foreign language row, a sub-account, definitions.
class AtualizarEmpresaPlanoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Sql("INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
            "MASCGRUPO2, CODIGODRE, CODIGODVA) VALUES (1, 'Padrão', 1, 5000, '9.9.99.999', '9.9.99.999', 1, "
            "2)");
        for (int e = 1; e <= 5; ++e) {
            Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (:pE, :pNome)",
                {Variant(e), Variant("Empresa " + std::to_string(e))});
            Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (:pE, 1)", {Variant(e)});
        }
        // A company on no standard chart is never selected.
        Sql("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (6, 'Sem padrão')");
        Sql("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO) VALUES (6, NULL)");
        struct Conta {
            std::int64_t conta;
            int tipo;
            const char* classif;
            const char* apelido;
            int calc;
        };
        for (const Conta& c : {Conta{1000, 1, "1", nullptr, 1}, Conta{1100, 1, "1.1", "PAD", 1},
                               Conta{1101, 1, "1.1.01", "CX", 1}, Conta{1200, 1, "1.2", nullptr, 1},
                               Conta{1201, 2, "1.2.01", nullptr, 1}, Conta{1300, 1, "1.3", nullptr, 1},
                               Conta{1301, 2, "1.3.01", nullptr, 1}, Conta{1400, 2, "1.1.02", nullptr, 1},
                               Conta{1500, 2, "1.1.01.001", nullptr, 1}, Conta{1600, 1, "1.6", nullptr, 2},
                               Conta{1700, 1, "1.7", nullptr, 1}, Conta{2000, 1, "2", nullptr, 1}})
            Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "APELIDOCONTA, TIPOCONTACALC, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :pConta, :pTipo, "
                ":pClassif, :pDescr, :pApelido, :pCalc, 1, 1, :pConta)",
                {Variant(c.conta), Variant(c.tipo), Variant(c.classif),
                 Variant("Padrão " + std::to_string(c.conta)), c.apelido ? Variant(c.apelido) : Variant(),
                 Variant(c.calc)});
        Sql("INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES "
            "(1, 1101, 1, 'Cash')");
        Sql("INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES "
            "(1, 1400, 1, 'Declined')");
        Sql("INSERT INTO PLANOPADRAOIDIOMA (CODIGOPADRAO, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES "
            "(1, 1200, 1, 'Own title')");
        Sql("INSERT INTO PLANOPADRAOPLANOREFER (CODIGOPADRAO, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
            "VALUES "
            "(1, 1101, 10, 10101)");
        Sql("INSERT INTO PLANOGRUPOEMPRELACPADRAO (CODIGOPADRAO, CONTACTBPADRAO, CODIGOPLANOGRUPOEMP, "
            "CODIGOCONTAGRUPOEMP) VALUES (1, 1101, 3, 77)");
        Sql("INSERT INTO PLANOPADRAOSUBCONTA (CODIGOPADRAO, CONTACTB, CODIDENTGRUPO, CONTACTBSUB, NATUREZA) "
            "VALUES (1, 1100, 1, 1101, 1)");
        Sql("INSERT INTO PLANOPADRAODESCR (CODIGOPADRAO, CONTACTB, DESCRCOMPLCONTA) VALUES (1, 1101, 'Caixa "
            "geral da empresa')");
        // 1600 is calculated; 1700 is normal but carries a leftover composition.
        Sql("INSERT INTO CALCPLANOPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBCALC, OPERACAO) VALUES (1, 1600, "
            "1101, 1)");
        Sql("INSERT INTO CALCPLANOPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBCALC, OPERACAO) VALUES (1, 1700, "
            "1101, 1)");
        Sql("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (1, 1101, 1)");
        Sql("INSERT INTO DEFPLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA) VALUES (1, 1500, 2)");

        // Company 1: its own statement plan for the DRE, 1100 with a filled nickname and the DRE line of
        // its own plan, 1101 without nickname, 1500 under another classification, 1450 that the standard
        // no longer has, an own title 6000 with the classification of standard 1200, 1400 declined (and
        // so is the title 1300), a language row and a sub-account of its own, a closing-profit definition
        // on an account of its own.
        Sql("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, MASCGRUPO2, CODIGODRE) VALUES (1, "
            "'9.9.99.999', '9.9.99.999', 9)");
        for (const auto& [conta, tipo, classif, apelido] :
             {std::tuple{1000, 1, "1", ""}, std::tuple{1100, 1, "1.1", "MEU"},
              std::tuple{1101, 1, "1.1.01", ""}, std::tuple{1400, 2, "1.1.02", ""},
              std::tuple{1450, 2, "1.1.03", ""}, std::tuple{1500, 2, "1.1.01.009", ""},
              std::tuple{6000, 1, "1.2", ""}, std::tuple{6001, 2, "1.2.99", ""}})
            Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
                "APELIDOCONTA, NATURSALDO, CODIGODRE, CONTADRE) VALUES (1, :pConta, :pTipo, :pClassif, "
                ":pDescr, :pApelido, 1, 9, 900)",
                {Variant(conta), Variant(tipo), Variant(classif), Variant("Própria " + std::to_string(conta)),
                 *apelido ? Variant(apelido) : Variant()});
        Sql("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (1, 1, 1400)");
        Sql("INSERT INTO CONTAEXCLUIDA (CODIGOEMPRESA, CODIGOPADRAO, CONTACTB) VALUES (1, 1, 1300)");
        Sql("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, "
            "1101, "
            "2, 'Caja')");
        Sql("INSERT INTO PLANOESPECIDIOMA (CODIGOEMPRESA, CONTACTB, CODIGOIDIOMA, DESCRCONTA) VALUES (1, "
            "1400, "
            "1, 'Mine')");
        Sql("INSERT INTO PLANOESPECSUBCONTA (CODIGOEMPRESA, CONTACTB, CODIDENTGRUPO, CONTACTBSUB, NATUREZA) "
            "VALUES (1, 1100, 2, 6001, 1)");
        Sql("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 6001, 1)");
        Sql("INSERT INTO DEFPLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA) VALUES (1, 1450, 3)");
    }

    void Sql(std::string_view sql, const fw::Valores& valores = {}) { con.ExecuteDirect(sql, valores); }

    Linhas NoBanco(std::string_view sql, const fw::Valores& valores = {}) {
        Linhas r;
        auto rs = con.ExecuteQuery(sql, valores);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c)
                linha += (c ? "|" : "") + (rs->Valor(i, c).IsNull() ? "-" : rs->Valor(i, c).AsString());
            r.push_back(linha);
        }
        return r;
    }
    Linhas Contas(int empresa) {
        return NoBanco(
            "SELECT CONTACTB, CLASSIFCONTA, APELIDOCONTA, CODIGODRE, CONTADRE FROM PLANOESPEC WHERE "
            "CODIGOEMPRESA = :pE ORDER BY CONTACTB",
            {Variant(empresa)});
    }
    // Every row the update may write for a company, to compare a company before and after.
    Linhas Retrato(int empresa) {
        Linhas r;
        for (const char* sql :
             {"SELECT * FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB",
              "SELECT * FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = :pE",
              "SELECT * FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB, CODIGOIDIOMA",
              "SELECT * FROM PLANOESPECSUBCONTA WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB, CODIDENTGRUPO",
              "SELECT * FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB",
              "SELECT * FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = :pE ORDER BY CONTACTB, TIPOCONTA"})
            for (auto& l : NoBanco(sql, {Variant(empresa)}))
                r.push_back(std::move(l));
        return r;
    }

    // Runs the update; returns the message tree as text.
    std::string Atualizar(const std::string& padrao, const std::string& empresas,
                          const std::string& lista = "") {
        auto dm = fw::CriarDMNovo("TVornDPAtualizarEmpresaPlano");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.Param("pCodigoPadrao").SetValue(padrao);
        p.Param("pCodigoEmpresa").SetValue(empresas);
        p.Param("pListaAtualizar").SetValue(lista);
        p.Executar();
        arvore = p.ControleMensagem().ParaJson()["nos"];
        return p.ControleMensagem().ParaTexto();
    }

    // The texts under the company's node, in order.
    Linhas Mensagens(int empresa) {
        Linhas r;
        const auto titulo =
            "Empresa: 000" + std::to_string(empresa) + " - Empresa " + std::to_string(empresa);
        for (const auto& no : arvore)
            if (no.value("texto", "") == titulo)
                for (const auto& filho : no["filhos"])
                    r.push_back(filho.value("texto", ""));
        return r;
    }
    // The texts under the message `texto` of the company's node.
    Linhas Filhos(int empresa, const std::string& texto) {
        Linhas r;
        const auto titulo =
            "Empresa: 000" + std::to_string(empresa) + " - Empresa " + std::to_string(empresa);
        for (const auto& no : arvore)
            if (no.value("texto", "") == titulo)
                for (const auto& filho : no["filhos"])
                    if (filho.value("texto", "") == texto)
                        for (const auto& neto : filho.value("filhos", nlohmann::json::array()))
                            r.push_back(neto.value("texto", ""));
        return r;
    }
    bool Falhou(int empresa) {
        const auto titulo =
            "Empresa: 000" + std::to_string(empresa) + " - Empresa " + std::to_string(empresa);
        for (const auto& no : arvore)
            if (no.value("texto", "") == titulo) return no.value("falhou", false);
        return false;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    nlohmann::json arvore;
};

TEST_F(AtualizarEmpresaPlanoTest, CompanyWithHistoryKeepsWhatIsItsOwn) {
    Atualizar("1", "1");
    // Own DRE plan: the company's plan and lines stay on every account; 1400 is declined and kept as it
    // was; 1450 is no longer in the standard (kept, warned); 1200 is skipped for the own title 6000 and
    // 1201 hangs under that title.
    EXPECT_EQ(Contas(1), (Linhas{"1000|1|-|9|900", "1100|1.1|MEU|9|900", "1101|1.1.01|CX|9|900",
                                 "1201|1.2.01|-|-|-", "1400|1.1.02|-|9|900", "1450|1.1.03|-|9|900",
                                 "1500|1.1.01.001|-|9|900", "1600|1.6|-|-|-", "1700|1.7|-|-|-",
                                 "2000|2|-|-|-", "6000|1.2|-|9|900", "6001|1.2.99|-|9|900"}))
        << "1200, 1300 and 1301 never reach the company";
    // 1301 hangs under the declined 1300: declined too, and reported.
    EXPECT_EQ(NoBanco("SELECT CONTACTB FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = 1 ORDER BY CONTACTB"),
              (Linhas{"1300", "1301", "1400"}));
    EXPECT_EQ(NoBanco("SELECT CODIGODRE, CODIGODVA, MASCGRUPO1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (Linhas{"9|2|9.9.99.999"}));
    // Languages of the accounts taken follow the standard (the foreign row goes); the declined account's
    // stay; the skipped title's never come.
    EXPECT_EQ(
        NoBanco("SELECT CONTACTB, CODIGOIDIOMA, DESCRCONTA FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = 1 "
                "ORDER BY CONTACTB, CODIGOIDIOMA"),
        (Linhas{"1101|1|Cash", "1400|1|Mine"}));
    EXPECT_EQ(
        NoBanco("SELECT CONTACTB, CODIDENTGRUPO, CONTACTBSUB FROM PLANOESPECSUBCONTA WHERE CODIGOEMPRESA "
                "= 1 ORDER BY CONTACTB, CODIDENTGRUPO"),
        (Linhas{"1100|1|1101", "1100|2|6001"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB, CODIGOPLANOREFER, CODIGOCONTA FROM PLANOESPECPLANOREFER WHERE "
                      "CODIGOEMPRESA = 1"),
              (Linhas{"1101|10|10101"}));
    EXPECT_EQ(
        NoBanco("SELECT CONTACTB, CODIGOPLANOGRUPOEMP, CODIGOCONTAGRUPOEMP FROM PLANOGRUPOEMPRELACESPEC "
                "WHERE CODIGOEMPRESA = 1"),
        (Linhas{"1101|3|77"}));
    // Compositions: the calculated 1600 gets its row; the normal 1700 loses its leftover in the standard.
    EXPECT_EQ(NoBanco("SELECT CONTACTB, CONTACTBCALC, OPERACAO FROM CALCPLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (Linhas{"1600|1101|1"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB FROM CALCPLANOPADRAO WHERE CODIGOPADRAO = 1"), (Linhas{"1600"}));
    // Definitions: the range's go (1450's type 3); the own type-1 one keeps the standard's type 1 out.
    EXPECT_EQ(NoBanco("SELECT CONTACTB, TIPOCONTA FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY "
                      "TIPOCONTA"),
              (Linhas{"6001|1", "1500|2"}));
    // The reclassified account's history keeps its former classification.
    EXPECT_EQ(
        NoBanco("SELECT CONTACTB, CLASSIFCONTAANTERIOR, DESCRCONTAANTERIOR FROM PLANOESPECPLANOANTERIOR "
                "WHERE CODIGOEMPRESA = 1"),
        (Linhas{"1500|1.1.01.009|Própria 1500"}));
    // No complete descriptions without option 4.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPECDESCR"), (Linhas{"0"}));

    EXPECT_FALSE(Falhou(1));
    EXPECT_EQ(
        Mensagens(1),
        (Linhas{"Configuração do Plano", "Contas: 4 incluídas, 4 alteradas, 1 desabilitada.",
                "A conta 1450 do plano específico está no intervalo do plano padrão mas não existe mais "
                "nele.",
                "Plano de Contas",
                std::string(" Não foi identificado classificação superior no Plano "
                            "Padrão para as contas listadas abaixo, as mesmas foram "
                            "desabilitadas. Verifique!")}));
    bool achou = false;
    for (const auto& no : arvore)
        for (const auto& filho : no.value("filhos", nlohmann::json::array()))
            for (const auto& neto : filho.value("filhos", nlohmann::json::array()))
                if (neto.value("texto", "") == "Conta Padrão 1301 - 1.3.01 Padrão 1301.") achou = true;
    EXPECT_TRUE(achou) << arvore.dump(1);
}

TEST_F(AtualizarEmpresaPlanoTest, NicknamesAndCompleteDescriptionsFollowTheOptions) {
    // Option 7 overwrites a filled nickname; option 4 brings the complete descriptions.
    Atualizar("1", "1", "4;7");
    EXPECT_EQ(NoBanco("SELECT CONTACTB, APELIDOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN "
                      "(1100, 1101) ORDER BY CONTACTB"),
              (Linhas{"1100|PAD", "1101|CX"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB, DESCRCOMPLCONTA FROM PLANOESPECDESCR WHERE CODIGOEMPRESA = 1"),
              (Linhas{"1101|Caixa geral da empresa"}));
    // A changed standard text is carried again; an unchanged chart changes nothing.
    Sql("UPDATE PLANOPADRAODESCR SET DESCRCOMPLCONTA = 'Caixa' WHERE CONTACTB = 1101");
    Atualizar("1", "1", "4;7");
    EXPECT_EQ(NoBanco("SELECT DESCRCOMPLCONTA FROM PLANOESPECDESCR WHERE CODIGOEMPRESA = 1"),
              (Linhas{"Caixa"}));
    EXPECT_EQ(Mensagens(1)[1], "Contas: 0 incluídas, 0 alteradas, 0 desabilitadas.");
}

TEST_F(AtualizarEmpresaPlanoTest, HistoryGroupsOfAccountsTheCompanyHas) {
    Sql("INSERT INTO PLPADGRHISTCTB (CODIGOPADRAO, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 1101, 5)");
    Sql("INSERT INTO PLPADGRHISTCTB (CODIGOPADRAO, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 1300, 5)");
    Sql("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 6001, 7)");
    Sql("INSERT INTO PLESPGRHISTCTB (CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB) VALUES (1, 1101, 5)");
    Atualizar("1", "1..2", "0");
    // The declined title 1300 is not in the companies' charts; the company's own row stays; a row the
    // company has is not added twice.
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA, CONTACTB, CODIGOGRUPOHISTCTB FROM PLESPGRHISTCTB ORDER BY 1, 2"),
              (Linhas{"1|1101|5", "1|6001|7", "2|1101|5", "2|1300|5"}));
    EXPECT_EQ(Mensagens(2).back(), "Históricos para contas contábeis");
    // Without the option nothing of them is touched.
    Sql("DELETE FROM PLESPGRHISTCTB WHERE CODIGOEMPRESA = 2");
    Atualizar("1", "2");
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLESPGRHISTCTB WHERE CODIGOEMPRESA = 2"), (Linhas{"0"}));
}

TEST_F(AtualizarEmpresaPlanoTest, EachStepOfACompanyShowsOnThePartialBar) {
    // The first progress is the run's own; processes it runs have theirs.
    Linhas textos, parciais;
    bool primeiro = true;
    sessao.SetFabricaProgresso([&] {
        auto p =
            std::make_unique<ProgressoGravado>(primeiro ? &textos : nullptr, primeiro ? &parciais : nullptr);
        primeiro = false;
        return p;
    });
    Atualizar("1", "2", "0;1");
    EXPECT_EQ(parciais,
              (Linhas{"Atualizando Plano de Contas...", "Gravando histórico de alteração de contas...",
                      "Limpando contas padrões excluídas...", "Definições das Contas...",
                      "Grupos de Históricos para Contas Padrões...", "Regras de Auditoria Plano Padrão..."}));
}

TEST_F(AtualizarEmpresaPlanoTest, ExchangeVariationSettingsOfTheStandard) {
    Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (5, 'Variação ativa')");
    Sql("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (6, 'Variação passiva')");
    Sql("INSERT INTO CFGVARIACAOCAMBIALPADRAO (CODIGOPADRAO, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, "
        "CONTACTBCRED, "
        "CODIGOHISTCRED) VALUES (1, 1201, 1400, 5, 1500, 6)");
    Atualizar("1", "2", "6");
    EXPECT_EQ(
        NoBanco("SELECT CODIGOEMPRESA, CONTACTB, CONTACTBDEB, CODIGOHISTDEB, CONTACTBCRED, CODIGOHISTCRED "
                "FROM CFGVARIACAOCAMBIALESPEC"),
        (Linhas{"2|1201|1400|5|1500|6"}));
    EXPECT_EQ(Filhos(2, "Configuração Variação Cambial"), (Linhas{"Registros do plano padrão: 1 linha."}));
}

TEST_F(AtualizarEmpresaPlanoTest, FirstPushIntoAnEmptyCompany) {
    Atualizar("1", "2");
    EXPECT_EQ(
        NoBanco("SELECT CONTACTB, CLASSIFCONTA, APELIDOCONTA, CODIGODRE, CONTADRE FROM PLANOESPEC WHERE "
                "CODIGOEMPRESA = 2 AND CONTACTB IN (1100, 1200, 1301) ORDER BY CONTACTB"),
        (Linhas{"1100|1.1|PAD|1|1100", "1200|1.2|-|1|1200", "1301|1.3.01|-|1|1301"}));
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 2"), (Linhas{"12"}));
    EXPECT_EQ(NoBanco("SELECT CODIGODRE, CODIGODVA, MASCGRUPO2 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 2"),
              (Linhas{"1|2|9.9.99.999"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB, TIPOCONTA FROM DEFPLANOESPEC WHERE CODIGOEMPRESA = 2 ORDER BY "
                      "TIPOCONTA"),
              (Linhas{"1101|1", "1500|2"}));
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPECIDIOMA WHERE CODIGOEMPRESA = 2"), (Linhas{"3"}));
    EXPECT_EQ(Mensagens(2)[1], "Contas: 12 incluídas, 0 alteradas, 0 desabilitadas.");
    // Only the companies asked for.
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 3"), (Linhas{"0"}));
}

// Who and when last wrote an account (its stamp) is no change of the account: only the accounts whose data
// a user sees differ from the standard are counted and written.
TEST_F(AtualizarEmpresaPlanoTest, OnlyAccountsWhoseDataChangedCountAsChanged) {
    Atualizar("1", "2");
    struct Caso {
        const char* passo;
        std::vector<const char*> sql;
        const char* esperado;
    };
    const Caso casos[] = {
        {"every account stamped later by another user",
         {"UPDATE PLANOESPEC SET DATAHORACADAST = CURRENT_TIMESTAMP, CODIGOUSUARIO = 7 WHERE CODIGOEMPRESA "
          "= 2"},
         "Contas: 0 incluídas, 0 alteradas, 0 desabilitadas."},
        {"three standard accounts described anew, every one stamped",
         {"UPDATE PLANOPADRAO SET DESCRCONTA = 'Nova ' || DESCRCONTA WHERE CONTACTB IN (1100, 1201, 2000)",
          "UPDATE PLANOPADRAO SET DATAHORACADAST = CURRENT_TIMESTAMP, CODIGOUSUARIO = 3"},
         "Contas: 0 incluídas, 3 alteradas, 0 desabilitadas."},
        {"the same chart again", {}, "Contas: 0 incluídas, 0 alteradas, 0 desabilitadas."},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.passo);
        for (const char* sql : caso.sql)
            Sql(sql);
        Atualizar("1", "2");
        EXPECT_EQ(Mensagens(2)[1], caso.esperado);
    }
    EXPECT_EQ(NoBanco("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 2 AND DESCRCONTA "
                      "LIKE 'Nova %' ORDER BY CONTACTB"),
              (Linhas{"1100|Nova Padrão 1100", "1201|Nova Padrão 1201", "2000|Nova Padrão 2000"}));
}

// An ancestor classification no standard account holds leaves its accounts without a superior in every
// company, also in companies that deactivated nothing; once deactivated they are not taken again.
TEST_F(AtualizarEmpresaPlanoTest, AccountsUnderAnUnheldClassificationAreDeactivatedEverywhere) {
    Sql("INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
        "TIPOCONTACALC) "
        "VALUES (1, 1801, 2, '1.8.01', 'Padrão 1801', 1)");
    Atualizar("1", "2..3");
    for (const int e : {2, 3}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(NoBanco("SELECT CONTACTB FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = :pE", {Variant(e)}),
                  (Linhas{"1801"}));
        EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = :pE AND CONTACTB = 1801",
                          {Variant(e)}),
                  (Linhas{"0"}));
        EXPECT_EQ(Mensagens(e)[1], "Contas: 12 incluídas, 0 alteradas, 1 desabilitada.");
        EXPECT_EQ(
            Filhos(e, std::string(" Não foi identificado classificação superior no Plano Padrão para "
                                  "as contas listadas abaixo, as mesmas foram desabilitadas. Verifique!")),
            (Linhas{"Conta Padrão 1801 - 1.8.01 Padrão 1801."}));
    }
    Atualizar("1", "2");
    EXPECT_EQ(Mensagens(2)[1], "Contas: 0 incluídas, 0 alteradas, 0 desabilitadas.");
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM CONTAEXCLUIDA WHERE CODIGOEMPRESA = 2"), (Linhas{"1"}));
}

TEST_F(AtualizarEmpresaPlanoTest, FailingCompanyIsLeftExactlyAsItWas) {
    Sql("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES (3, "
        "1500, "
        "2, '1.1.01.009', 'Antiga')");
    const auto antes = Retrato(3);
    // Company 3 fails while its languages are written, after its configuration and accounts.
    if (banco.EhPostgres()) {
        Sql("CREATE FUNCTION FN_FALHA_ATUALIZAR() RETURNS trigger AS $$ BEGIN IF NEW.CODIGOEMPRESA = 3 THEN "
            "RAISE EXCEPTION 'falha forçada'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        Sql("CREATE TRIGGER TG_FALHA_ATUALIZAR BEFORE INSERT ON PLANOESPECIDIOMA FOR EACH ROW EXECUTE "
            "FUNCTION "
            "FN_FALHA_ATUALIZAR()");
    } else {
        Sql("CREATE TRIGGER TG_FALHA_ATUALIZAR BEFORE INSERT ON PLANOESPECIDIOMA WHEN NEW.CODIGOEMPRESA = 3 "
            "BEGIN SELECT RAISE(ABORT, 'falha forçada'); END");
    }
    const auto texto = Atualizar("1", "");
    EXPECT_EQ(Retrato(3), antes);
    EXPECT_TRUE(Falhou(3));
    const auto m = Mensagens(3);
    ASSERT_EQ(m.size(), 2u) << texto;
    EXPECT_EQ(m[0].rfind("Ocorreu um problema ao atualizar o plano de contas específico!\n", 0), 0u) << m[0];
    EXPECT_NE(m[0].find("falha forçada"), std::string::npos) << m[0];
    EXPECT_EQ(m[1], "Atualização da empresa cancelada!");
    for (int e : {1, 2, 4, 5})
        EXPECT_FALSE(Falhou(e)) << e;
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA IN (2, 4, 5)"), (Linhas{"36"}));
    EXPECT_NE(texto.find("Empresas atualizadas: 4; com falha: 1; não alcançadas: 0."), std::string::npos)
        << texto;
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 6"), (Linhas{"0"}));
}

TEST_F(AtualizarEmpresaPlanoTest, CancelStopsBetweenCompanies) {
    sessao.SetFabricaProgresso([] { return std::make_unique<ProgressoQueCancela>(2); });
    const auto texto = Atualizar("1", "2..5");
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA, COUNT(*) FROM PLANOESPEC GROUP BY CODIGOEMPRESA ORDER BY 1"),
              (Linhas{"1|8", "2|12", "3|12"}));
    EXPECT_NE(texto.find("Operação cancelada!"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Empresas atualizadas: 2; com falha: 0; não alcançadas: 2 (0004, 0005)."),
              std::string::npos)
        << texto;
}

// A run in another session holds companies 2 and 3: this run is refused on each of them, naming that run,
// and updates the others; once that run ends, a new one updates them.
TEST_F(AtualizarEmpresaPlanoTest, SecondRunIsRefusedOnTheCompaniesTheFirstHolds) {
    auto outra = std::make_unique<fw::Sessao>(banco.Conectar());
    outra->GetUsuario().nome = "ana";
    auto emAndamento =
        std::make_unique<fw::ExecucaoExclusiva>(*outra, "TVornDPAtualizarEmpresaPlano", "Atualizar Empresas");
    emAndamento->Tomar(2);
    emAndamento->Tomar(3);
    const auto texto = Atualizar("1", "2..5");
    for (int e : {2, 3}) {
        SCOPED_TRACE(e);
        EXPECT_TRUE(Falhou(e));
        const auto m = Mensagens(e);
        ASSERT_EQ(m.size(), 2u) << texto;
        EXPECT_EQ(m[0].rfind(fmt::format("O processo \"Atualizar Empresas\" já está em execução para a "
                                         "empresa {}, iniciada por ana em ",
                                         e),
                             0),
                  0u)
            << m[0];
        EXPECT_EQ(m[1], "Atualização da empresa cancelada!");
    }
    EXPECT_NE(texto.find("Empresas atualizadas: 2; com falha: 2; não alcançadas: 0."), std::string::npos)
        << texto;
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA, COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA > 1 GROUP BY "
                      "CODIGOEMPRESA ORDER BY 1"),
              (Linhas{"4|12", "5|12"}));

    emAndamento.reset();
    const auto depois = Atualizar("1", "2..5");
    for (int e : {2, 3, 4, 5})
        EXPECT_FALSE(Falhou(e)) << depois;
    EXPECT_EQ(NoBanco("SELECT CODIGOEMPRESA, COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA > 1 GROUP BY "
                      "CODIGOEMPRESA ORDER BY 1"),
              (Linhas{"2|12", "3|12", "4|12", "5|12"}));
}

TEST_F(AtualizarEmpresaPlanoTest, BadParametersChangeNothing) {
    struct Caso {
        const char* padrao;
        const char* empresas;
        const char* item;
    };
    for (const Caso& c : {Caso{"", " ", "pCodigoPadrao"}, Caso{"1;x", "", "pCodigoPadrao"},
                          Caso{"1", "2..1", "pCodigoEmpresa"}, Caso{"7", "", "pCodigoPadrao"},
                          Caso{"", "6", "pCodigoPadrao"}}) {
        try {
            Atualizar(c.padrao, c.empresas);
            ADD_FAILURE() << c.padrao << " / " << c.empresas;
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), c.item) << c.padrao << " / " << c.empresas;
        }
    }
    EXPECT_EQ(NoBanco("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA <> 1"), (Linhas{"0"}));
}

// Audit rules, indices and revenues share their steps: standard copies (origin 0 and 1) are re-laid from the
// standard, a switched-off one stays switched off, own ones (origin 2) keep the standard's code out, and
// lines on accounts the company chart lacks (1301 is deactivated for company 1) are not taken.
TEST_F(AtualizarEmpresaPlanoTest, RulesIndicesAndRevenuesFollowTheirOrigin) {
    struct Registro {
        const char* opcao;
        const char* cabecalhoPadrao;
        const char* cabecalhoEmpresa;
        const char* linhasPadrao;
        const char* linhasEmpresa;
        const char* codigo;
        const char* descricao;
        const char* mensagem;
    };
    for (const Registro& r :
         {Registro{"1", "PLPADREGRAAUDCTB", "PLESPREGRAAUDCTB", "PLPADREGRAAUDCTBSEQ", "PLESPREGRAAUDCTBSEQ",
                   "CODIGOREGRAAUDCTB", "DESCRREGRAAUDCTB", "Regras de Auditoria"},
          Registro{"2", "PLPADINDICE", "PLESPINDICE", "PLPADINDICESEQ", "PLESPINDICESEQ", "CODIGOINDICE",
                   "DESCRINDICE", "Índices - Demonstrações Contábeis"},
          Registro{"3", "PLPADRECEITA", "PLESPRECEITA", "PLPADRECEITASEQ", "PLESPRECEITASEQ", "CODIGORECEITA",
                   "DESCRRECEITA", "Receitas - Demonstrações Contábeis"}}) {
        SCOPED_TRACE(r.cabecalhoEmpresa);
        const auto sql = [&](const std::string& modelo) {
            std::string t = modelo;
            for (const auto& [de, para] :
                 {std::pair{"{HP}", r.cabecalhoPadrao}, std::pair{"{HE}", r.cabecalhoEmpresa},
                  std::pair{"{LP}", r.linhasPadrao}, std::pair{"{LE}", r.linhasEmpresa},
                  std::pair{"{C}", r.codigo}, std::pair{"{D}", r.descricao}})
                for (auto i = t.find(de); i != std::string::npos; i = t.find(de))
                    t.replace(i, std::string(de).size(), para);
            return t;
        };
        for (const auto& [codigo, descricao] : {std::pair{7, "Padrão 7"}, {8, "Padrão 8"}, {9, "Padrão 9"}})
            Sql(sql("INSERT INTO {HP} (CODIGOPADRAO, {C}, {D}) VALUES (1, :pC, :pD)"),
                {Variant(codigo), Variant(descricao)});
        for (const auto& [codigo, seq, conta] :
             {std::tuple{7, 1, 1101}, {8, 1, 1101}, {8, 2, 1301}, {9, 1, 1101}})
            Sql(sql("INSERT INTO {LP} (CODIGOPADRAO, {C}, SEQ, CONTACTB) VALUES (1, :pC, :pS, :pConta)"),
                {Variant(codigo), Variant(seq), Variant(conta)});
        for (const auto& [codigo, descricao, origem] :
             {std::tuple{7, "Própria 7", 2}, {8, "Antiga 8", 0}, {10, "Sumiu", 1}, {11, "Outra", 2}})
            Sql(sql("INSERT INTO {HE} (CODIGOEMPRESA, {C}, {D}, ORIGEMDADO) VALUES (1, :pC, :pD, :pO)"),
                {Variant(codigo), Variant(descricao), Variant(origem)});
        for (const auto& [codigo, seq, conta] : {std::tuple{7, 1, 1500}, {8, 5, 1101}, {10, 1, 1101}})
            Sql(sql("INSERT INTO {LE} (CODIGOEMPRESA, {C}, SEQ, CONTACTB) VALUES (1, :pC, :pS, :pConta)"),
                {Variant(codigo), Variant(seq), Variant(conta)});

        Atualizar("1", "1", r.opcao);
        EXPECT_EQ(NoBanco(sql("SELECT {C}, {D}, ORIGEMDADO FROM {HE} WHERE CODIGOEMPRESA = 1 ORDER BY {C}")),
                  (Linhas{"7|Própria 7|2", "8|Padrão 8|0", "9|Padrão 9|1", "11|Outra|2"}));
        EXPECT_EQ(
            NoBanco(sql("SELECT {C}, SEQ, CONTACTB FROM {LE} WHERE CODIGOEMPRESA = 1 ORDER BY {C}, SEQ")),
            (Linhas{"7|1|1500", "8|1|1101", "9|1|1101"}));
        EXPECT_TRUE(std::ranges::count(Mensagens(1), std::string(r.mensagem)) == 1);
        EXPECT_EQ(Filhos(1, r.mensagem), (Linhas{"Registros do plano padrão: 2 cabeçalhos, 2 linhas."}));

        // A standard without headers or lines leaves the company's as they are and still reports.
        Sql(sql("DELETE FROM {LP}"));
        Sql(sql("DELETE FROM {HP}"));
        Atualizar("1", "1", r.opcao);
        EXPECT_EQ(NoBanco(sql("SELECT COUNT(*) FROM {HE} WHERE CODIGOEMPRESA = 1")), (Linhas{"4"}));
        EXPECT_EQ(NoBanco(sql("SELECT COUNT(*) FROM {LE} WHERE CODIGOEMPRESA = 1")), (Linhas{"3"}));
        EXPECT_TRUE(std::ranges::count(Mensagens(1), std::string(r.mensagem)) == 1);
    }
}

// Programmed entries: a standard template with lines overwrites the company's copy of the same code, line by
// line; a line on an account the company chart lacks is left out and listed; templates of the company's own
// and templates of the standard without lines are untouched.
TEST_F(AtualizarEmpresaPlanoTest, ProgrammedEntriesAreCopiedWithTheirLines) {
    Sql("INSERT INTO TABLCTOCTBPROGPADRAO (CODIGOPADRAO, CODIGOLCTOPROG, DESCRICAO) VALUES (1, 1, "
        "'Aluguel')");
    Sql("INSERT INTO TABLCTOCTBPROGPADRAO (CODIGOPADRAO, CODIGOLCTOPROG, DESCRICAO) VALUES (1, 2, 'Vazio')");
    for (const auto& [seq, deb, cred, valor] : {std::tuple{1, Variant(1101), Variant(1500), Variant("10.50")},
                                                {2, Variant(1301), Variant(1101), Variant()},
                                                {3, Variant(1101), Variant(), Variant()}})
        Sql("INSERT INTO TABLCTOCTBPROGPADRAODET (CODIGOPADRAO, CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, "
            "CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, VALORLCTOCTB) VALUES (1, 1, :pS, 2, :pD, "
            ":pC, 4, 'mês', :pV)",
            {Variant(seq), deb, cred, valor});
    Sql("INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES (1, 1, 'Velho')");
    Sql("INSERT INTO TABLCTOCTBPROGESPEC (CODIGOEMPRESA, CODIGOLCTOPROG, DESCRICAO) VALUES (1, 5001, 'Meu')");
    for (const auto& [codigo, seq] : {std::pair{1, 1}, {1, 2}, {5001, 1}})
        Sql("INSERT INTO TABLCTOCTBPROGESPECDET (CODIGOEMPRESA, CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, "
            "CONTACTBDEB, CONTACTBCRED, VALORLCTOCTB) VALUES (1, :pC, :pS, 1, 6001, 6001, 99)",
            {Variant(codigo), Variant(seq)});

    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        Atualizar("1", "1", "5;6");
        EXPECT_EQ(NoBanco("SELECT CODIGOLCTOPROG, DESCRICAO FROM TABLCTOCTBPROGESPEC WHERE CODIGOEMPRESA = 1 "
                          "ORDER BY 1"),
                  (Linhas{"1|Aluguel", "5001|Meu"}));
        // Values in cents: the decimal's text differs between the databases.
        EXPECT_EQ(NoBanco("SELECT CODIGOLCTOPROG, SEQUENCIA, TIPOCODIGOESTAB, CONTACTBDEB, CONTACTBCRED, "
                          "CODIGOHISTCTB, COMPLHIST, CAST(VALORLCTOCTB * 100 AS INTEGER) FROM "
                          "TABLCTOCTBPROGESPECDET WHERE CODIGOEMPRESA = 1 ORDER BY 1, 2"),
                  (Linhas{"1|1|2|1101|1500|4|mês|1050", "1|2|1|6001|6001|-|-|9900", "1|3|2|1101|-|4|mês|-",
                          "5001|1|1|6001|6001|-|-|9900"}));
        EXPECT_EQ(
            Filhos(1, "Lançamentos Programados"),
            (Linhas{"Registros do plano padrão: 1 cabeçalho, 2 linhas.",
                    "Lançamento programado 1, sequência 2: a conta 1301 não existe no plano de contas da "
                    "empresa; a linha não foi copiada."}));
    }
    // A standard without exchange-variation settings copies none, and the report says so.
    EXPECT_EQ(Filhos(1, "Configuração Variação Cambial"), (Linhas{"Registros do plano padrão: 0 linhas."}));
}

// New masks in the standard re-lay the company's own accounts (above the standard's range) in the company's
// transaction; the standard's accounts take the standard's classifications.
TEST_F(AtualizarEmpresaPlanoTest, NewMasksReLayTheCompanysOwnAccounts) {
    Sql("UPDATE CFGPLANOPADRAO SET MASCGRUPO1 = '9.99.999.9999'");
    Atualizar("1", "1");
    EXPECT_EQ(NoBanco("SELECT MASCGRUPO1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (Linhas{"9.99.999.9999"}));
    EXPECT_EQ(NoBanco("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB IN "
                      "(1101, 6000, 6001) ORDER BY CONTACTB"),
              (Linhas{"1101|1.1.01", "6000|1.02", "6001|1.02.099"}));
    EXPECT_FALSE(Falhou(1));
}

} // namespace
} // namespace vorn
