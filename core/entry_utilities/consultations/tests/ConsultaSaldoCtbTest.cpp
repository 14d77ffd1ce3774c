// The balance consultation over entries whose stored balances the database keeps: the trees of the three
// groupings, expanding a day into its entries with running balances, collapsing at depth, expand-all, the
// related-branch rule and the user's entry filter agreeing with the engine's movement. SQLite and, with
// VORN_TEST_DB, PostgreSQL.

#include "core/entry_utilities/consultations/VornDPConsultaSaldoCtb_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/Esquema.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using TextosPainel = std::vector<std::pair<std::string, std::string>>;
using Linhas = std::vector<std::string>;

// Company 1, natures: group 1 debit, group 3 credit. Chart: 1 "1" S, 2 "1.1" S, 10 "1.1.01" Caixa,
// 11 "1.1.02" Banco, 12 "1.10" Outros, 30 "3" S, 31 "3.1" Receita. Entries, establishment 1 unless said:
//   4  20/12/2024 10 x 31 1000 CB
//   1  03/01/2025 10 x 31  100 CB
//   2  03/01/2025 31 x 10   30 CB
//   3  10/01/2025 11 x 10   50 FI
//   5  10/01/2025 12 x 31    5 CB
//   6  10/01/2025 10 x 31    8 CB establishment 2
class ConsultaSaldoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')",
              "INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, "
              "'Matriz', "
              "'MTZ'), (1, 2, 'Filial', 'FIL')",
              "INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, NATURGRUPO1, NATURGRUPO2, NATURGRUPO3) VALUES (1, "
              "1, -1, -1)",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES (1, "
              "'2025-01-01', "
              "'2025-12-31')",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (1, 'Venda')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 1, '1', 1, 'Ativo'), (1, 2, '1.1', 1, 'Circulante'), (1, 10, '1.1.01', 2, 'Caixa'), "
              "(1, 11, '1.1.02', 2, 'Banco'), (1, 12, '1.10', 2, 'Outros'), (1, 30, '3', 1, 'Resultado'), "
              "(1, 31, '3.1', 2, 'Receita')"})
            con.ExecuteDirect(sql);
        con.ExecuteDirect("UPDATE PLANOESPEC SET TIPOCONTROLECONTABIL = 'LN'");
        Lcto(4, "2024-12-20", 1, 10, 31, "1000", "CB");
        Lcto(1, "2025-01-03", 1, 10, 31, "100", "CB");
        Lcto(2, "2025-01-03", 1, 31, 10, "30", "CB");
        Lcto(3, "2025-01-10", 1, 11, 10, "50", "FI");
        Lcto(5, "2025-01-10", 1, 12, 31, "5", "CB");
        Lcto(6, "2025-01-10", 2, 10, 31, "8", "CB");
    }

    void Lcto(std::int64_t chave, const char* data, int estab, std::int64_t deb, std::int64_t cred,
              const char* valor, const char* origem) {
        con.ExecuteDirect(
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "CONTACTBCRED, VALORLCTOCTB, TIPOLANCAMENTO, CODIGOORIGLCTOCTB, CODIGOHISTCTB, COMPLHIST) VALUES "
            "(1, "
            ":pChave, :pEstab, :pData, :pDeb, :pCred, :pValor, 'LN', :pOrigem, 1, :pCompl)",
            {Variant(chave), Variant(estab), Variant(Data::Parse(data)), Variant(deb), Variant(cred),
             Variant(Decimal::Parse(valor)), Variant(std::string(origem)),
             Variant(fmt::format("lcto {}", chave))});
    }

    TVornDPConsultaSaldoCtb& Rodar(const TextosPainel& extra) {
        dm_ = fw::CriarDMNovo("TVornDPConsultaSaldoCtb");
        auto& p = dynamic_cast<TVornDPConsultaSaldoCtb&>(*dm_);
        TextosPainel textos{{"pCodigoEmpresa", "1"},
                            {"pDataInicial", "01/01/2025"},
                            {"pDataFinal", "31/01/2025"},
                            {"pContaCtb", "1"}};
        textos.insert(textos.end(), extra.begin(), extra.end());
        p.AplicarTextos(textos);
        p.Executar();
        return p;
    }

    // "control|account|description|date|previous|debit|credit|movement|current|branch" of every row.
    Linhas Grade() {
        auto& ds = dynamic_cast<fw::TnDMPowerParam&>(*dm_).Resultado("nClientDataSet");
        Linhas r;
        const auto t = [&](const char* campo) {
            const auto& f = ds.FieldByName(campo);
            return f.IsNull() ? std::string() : f.AsString();
        };
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(fmt::format(
                "{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", t("CONTROLE"), t("CONTACTB"), t("DESCRCONTA"),
                ds.FieldByName("DATASALDO").IsNull() ? "" : ds.FieldByName("DATASALDO").AsData().ToString(),
                t("SALDOANTERIOR"), t("DEBITO"), t("CREDITO"), t("MOVIMENTO"), t("SALDOATUAL"),
                t("APELIDOESTAB")));
        return r;
    }
    // Moves to the first row whose description starts with `texto` and whose date is `data`.
    void IrPara(const std::string& texto, const char* data = nullptr) {
        auto& ds = dynamic_cast<fw::TnDMPowerParam&>(*dm_).Resultado("nClientDataSet");
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("DESCRCONTA").AsString().starts_with(texto) &&
                (!data || ds.FieldByName("DATASALDO").AsData() == Data::Parse(data)))
                return;
        FAIL() << "no row " << texto;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::PtrDM dm_;
};

// Each grouping as first listed and with the whole tree open.
TEST_F(ConsultaSaldoCtbTest, TreesOfEachGrouping) {
    const Linhas mensal{"+|1|1   Ativo|31/01/2025|1.000,00D|163,00|80,00|83,00D|1.083,00D|"};
    const Linhas mensalAberto{"-|1|1   Ativo|31/01/2025|1.000,00D|163,00|80,00|83,00D|1.083,00D|",
                              "-|2|1.1   Circulante|31/01/2025|1.000,00D|158,00|80,00|78,00D|1.078,00D|",
                              "|10|1.1.01   Caixa|31/01/2025|1.000,00D|108,00|80,00|28,00D|1.028,00D|",
                              "|11|1.1.02   Banco|31/01/2025|0,00D|50,00|0,00|50,00D|50,00D|",
                              "|12|1.10   Outros|31/01/2025|0,00D|5,00|0,00|5,00D|5,00D|"};
    struct Caso {
        const char* nome;
        const char* tipoCons;
        Linhas primeiro;
        Linhas aberto;
    };
    const std::vector<Caso> casos{
        {"by account: one row per account, analytic accounts do not open", "0", mensal, mensalAberto},
        // The first listed day is shown without movement; days without debit and credit are not.
        {"daily: running balances under each day",
         "1",
         {"+|1|1   Ativo|01/01/2025|1.000,00D|0,00|0,00|0,00D|1.000,00D|",
          "+|1|1   Ativo|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|",
          "+|1|1   Ativo|10/01/2025|1.070,00D|63,00|50,00|13,00D|1.083,00D|"},
         {"-|1|1   Ativo|01/01/2025|1.000,00D|0,00|0,00|0,00D|1.000,00D|",
          "-|2|1.1   Circulante|01/01/2025|1.000,00D|0,00|0,00|0,00D|1.000,00D|",
          "-|10|1.1.01   Caixa|01/01/2025|1.000,00D|0,00|0,00|0,00D|1.000,00D|",
          "-|1|1   Ativo|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|",
          "-|2|1.1   Circulante|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|",
          "-|10|1.1.01   Caixa|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|",
          " |1|Venda lcto 1|03/01/2025|1.000,00D|100,00||100,00D|1.100,00D|MTZ",
          " |2|Venda lcto 2|03/01/2025|1.100,00D||30,00|30,00C|1.070,00D|MTZ",
          "-|1|1   Ativo|10/01/2025|1.070,00D|63,00|50,00|13,00D|1.083,00D|",
          "-|2|1.1   Circulante|10/01/2025|1.070,00D|58,00|50,00|8,00D|1.078,00D|",
          "-|10|1.1.01   Caixa|10/01/2025|1.070,00D|8,00|50,00|42,00C|1.028,00D|",
          " |3|Venda lcto 3|10/01/2025|1.078,00D||50,00|50,00C|1.028,00D|MTZ",
          " |6|Venda lcto 6|10/01/2025|1.070,00D|8,00||8,00D|1.078,00D|FIL",
          "-|11|1.1.02   Banco|10/01/2025|0,00D|50,00|0,00|50,00D|50,00D|",
          " |3|Venda lcto 3|10/01/2025|0,00D|50,00||50,00D|50,00D|MTZ",
          "-|12|1.10   Outros|10/01/2025|0,00D|5,00|0,00|5,00D|5,00D|",
          " |5|Venda lcto 5|10/01/2025|0,00D|5,00||5,00D|5,00D|MTZ"}},
        // A month's row shows its last day and opens into the sub-accounts the engine dated the 1st.
        {"monthly", "2", mensal, mensalAberto},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        auto& p = Rodar({{"pTipoCons", caso.tipoCons}});
        EXPECT_EQ(Grade(), caso.primeiro);
        p.ExpandirTodos();
        EXPECT_EQ(Grade(), caso.aberto);
        p.EncolherTodos();
        EXPECT_EQ(Grade(), caso.primeiro);
    }
}

// Collapsing removes everything below, at any depth, of that date only; "1.1" is no parent of "1.10";
// opening again rebuilds the first level alone.
TEST_F(ConsultaSaldoCtbTest, CollapseAtDepth) {
    auto& p = Rodar({{"pTipoCons", "1"}});
    p.ExpandirTodos();
    IrPara("1.1   Circulante", "2025-01-10");
    p.EncolherItem();
    const Linhas dia10{"-|1|1   Ativo|10/01/2025|1.070,00D|63,00|50,00|13,00D|1.083,00D|",
                       "+|2|1.1   Circulante|10/01/2025|1.070,00D|58,00|50,00|8,00D|1.078,00D|",
                       "-|12|1.10   Outros|10/01/2025|0,00D|5,00|0,00|5,00D|5,00D|",
                       " |5|Venda lcto 5|10/01/2025|0,00D|5,00||5,00D|5,00D|MTZ"};
    auto grade = Grade();
    EXPECT_EQ(Linhas(grade.end() - 4, grade.end()), dia10);
    EXPECT_EQ(grade.size(), 12u);
    IrPara("1   Ativo", "2025-01-03");
    p.EncolherItem();
    IrPara("1   Ativo", "2025-01-03");
    p.ExpandirItem();
    grade = Grade();
    EXPECT_EQ(Linhas(grade.begin() + 3, grade.begin() + 5),
              (Linhas{"-|1|1   Ativo|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|",
                      "+|2|1.1   Circulante|03/01/2025|1.000,00D|100,00|30,00|70,00D|1.070,00D|"}));
    EXPECT_EQ(Linhas(grade.end() - 4, grade.end()), dia10);
    // A balance row of an analytic account opens nothing outside the daily grouping.
    Rodar({{"pTipoCons", "0"}});
    auto& porConta = dynamic_cast<TVornDPConsultaSaldoCtb&>(*dm_);
    porConta.ExpandirTodos();
    IrPara("1.1.01   Caixa");
    porConta.ExpandirItem();
    EXPECT_EQ(Grade().size(), 5u);
}

// With branches related each branch has its rows and branch 0 the company's; branch 0 never opens into
// entries. Under the user's filter (origin FI in January) the engine's movement and the entries listed
// under each day leave out the same entry 3.
TEST_F(ConsultaSaldoCtbTest, RelatedBranchesUnderTheEntryFilter) {
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataInicial", "01/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtbDataFinal", "31/01/2025");
    sessao.GetGlobais().Gravar("gFiltroLctoCtb", "FI");
    auto& p = Rodar({{"pTipoCons", "1"}, {"pRelacionarFiliais", "1"}});
    p.ExpandirTodos();
    const auto grade = Grade();
    EXPECT_EQ(Linhas(grade.begin() + 11, grade.end()),
              (Linhas{"-|1|1   Ativo|10/01/2025|1.070,00D|13,00|0,00|13,00D|1.083,00D|",
                      "-|2|1.1   Circulante|10/01/2025|1.070,00D|8,00|0,00|8,00D|1.078,00D|",
                      "-|10|1.1.01   Caixa|10/01/2025|1.070,00D|8,00|0,00|8,00D|1.078,00D|",
                      "-|12|1.10   Outros|10/01/2025|0,00D|5,00|0,00|5,00D|5,00D|",
                      "-|1|1   Ativo|10/01/2025|1.070,00D|5,00|0,00|5,00D|1.075,00D|MTZ",
                      "-|2|1.1   Circulante|10/01/2025|1.070,00D|0,00|0,00|0,00D|1.070,00D|MTZ",
                      "-|10|1.1.01   Caixa|10/01/2025|1.070,00D|0,00|0,00|0,00D|1.070,00D|MTZ",
                      "-|12|1.10   Outros|10/01/2025|0,00D|5,00|0,00|5,00D|5,00D|MTZ",
                      " |5|Venda lcto 5|10/01/2025|0,00D|5,00||5,00D|5,00D|MTZ",
                      "-|1|1   Ativo|10/01/2025|0,00D|8,00|0,00|8,00D|8,00D|FIL",
                      "-|2|1.1   Circulante|10/01/2025|0,00D|8,00|0,00|8,00D|8,00D|FIL",
                      "-|10|1.1.01   Caixa|10/01/2025|0,00D|8,00|0,00|8,00D|8,00D|FIL",
                      " |6|Venda lcto 6|10/01/2025|0,00D|8,00||8,00D|8,00D|FIL"}));
}

// Expand-all gives, field for field and in the same order, the grid that opening each "+" row in turn gives:
// every grouping, with and without branches related or zero rows, with roots whose trees overlap (account
// 2 listed on its own and under 1), after a day was opened by hand and another closed again.
TEST_F(ConsultaSaldoCtbTest, ExpandAllEqualsOpeningEachRow) {
    // Two more entries on one day of one account, the second in another branch, so that rows tie on their
    // key.
    Lcto(7, "2025-01-10", 1, 10, 11, "2", "CB");
    Lcto(8, "2025-01-10", 2, 11, 10, "3", "CB");
    const auto abrir = [&](const TextosPainel& textos) {
        auto dm = fw::CriarDMNovo("TVornDPConsultaSaldoCtb");
        auto& p = dynamic_cast<TVornDPConsultaSaldoCtb&>(*dm);
        p.AplicarTextos(textos);
        p.Executar();
        auto& ds = p.Resultado("nClientDataSet");
        // By hand: the first "+" row opened, then the last "+" row, then the first "-" row closed again.
        const auto primeira = [&](const char* controle) {
            for (ds.First(); !ds.Eof() && ds.FieldByName("CONTROLE").AsString() != controle;)
                ds.Next();
        };
        primeira("+");
        p.ExpandirItem();
        for (ds.Last(); !ds.Bof() && ds.FieldByName("CONTROLE").AsString() != "+";)
            ds.Prior();
        p.ExpandirItem();
        primeira("-");
        p.EncolherItem();
        return dm;
    };
    const auto todas = [](TVornDPConsultaSaldoCtb& p) {
        std::vector<std::string> linhas;
        for (const auto& valores : p.Resultado("nClientDataSet").GetFieldRecordValues()) {
            std::string linha;
            for (const auto& v : valores)
                linha += (v.IsNull() ? std::string("<null>") : v.AsString()) + "|";
            linhas.push_back(linha);
        }
        return linhas;
    };
    // Each grouping, related branches or not, zero rows or not, one root or overlapping roots, every
    // branch or one.
    for (const char* tipoCons : {"0", "1", "2"})
        for (const char* filiais : {"0", "1"})
            for (const char* zeros : {"0", "1"})
                for (const char* contas : {"1", "1;2;30"})
                    for (const char* estab : {"", "2"}) {
                        SCOPED_TRACE(fmt::format("grouping {} branches {} zero rows {} accounts {} branch {}",
                                                 tipoCons, filiais, zeros, contas, estab));
                        const TextosPainel textos{
                            {"pCodigoEmpresa", "1"},      {"pDataInicial", "01/01/2025"},
                            {"pDataFinal", "31/01/2025"}, {"pContaCtb", contas},
                            {"pTipoCons", tipoCons},      {"pRelacionarFiliais", filiais},
                            {"pImpSaldoZero", zeros},     {"pCodigoEstab", estab}};
                        auto todos = abrir(textos);
                        auto& deUmaVez = dynamic_cast<TVornDPConsultaSaldoCtb&>(*todos);
                        deUmaVez.ExpandirTodos();
                        auto umPorUm = abrir(textos);
                        auto& passo = dynamic_cast<TVornDPConsultaSaldoCtb&>(*umPorUm);
                        auto& ds = passo.Resultado("nClientDataSet");
                        for (ds.First(); !ds.Eof(); ds.Next())
                            if (ds.FieldByName("CONTROLE").AsString() == "+") passo.ExpandirItem();
                        const auto esperado = todas(passo);
                        EXPECT_EQ(todas(deUmaVez), esperado);
                        EXPECT_GT(esperado.size(), 1u);
                    }
}

// The report holds the visible balance rows, in the grid's order, with their unformatted amounts.
TEST_F(ConsultaSaldoCtbTest, PrintsTheVisibleBalanceRows) {
    auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
    auto& respostas = *dialogos;
    sessao.SetDialogos(std::move(dialogos));
    auto& p = Rodar({{"pTipoCons", "2"}});
    p.ExpandirTodos();
    respostas.Responder("TVornDPConsultaSaldoCtb.ModoImpressao", 1);
    const auto arquivo = p.ImprimirSaldos();
    ASSERT_TRUE(arquivo);
    const auto csv = fw::teste::PastaTemporaria::Ler(*arquivo);
    std::filesystem::remove(*arquivo);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6) << csv;
    EXPECT_NE(csv.find("1.10"), std::string::npos);
    EXPECT_NE(csv.find("1083,00"), std::string::npos);
    respostas.Responder("TVornDPConsultaSaldoCtb.ModoImpressao", 2);
    EXPECT_FALSE(p.ImprimirSaldos());
}

// A credit-nature group shows a positive balance with a trailing C; the engine computes the balances.
TEST_F(ConsultaSaldoCtbTest, CreditNatureAndBadDates) {
    Rodar({{"pTipoCons", "0"}, {"pContaCtb", "30"}});
    EXPECT_EQ(Grade(), (Linhas{"+|30|3   Resultado|31/01/2025|1.000,00C|30,00|113,00|83,00C|1.083,00C|"}));
    try {
        Rodar({{"pDataFinal", "31/02/2025"}});
        ADD_FAILURE() << "accepted";
    } catch (const fw::EnParam& e) {
        EXPECT_EQ(e.Item(), "pDataFinal");
    }
}

// An IFRS company's account lookup lists the accounts of the book of the last run, corporate before the
// first; another company's lookup has no such condition.
TEST_F(ConsultaSaldoCtbTest, AccountLookupFollowsTheBookOfTheLastRun) {
    sessao.GetGlobais().Gravar("gCodigoEmpresaAtiva", "1");
    const auto filtro = [this] {
        return dynamic_cast<fw::TnDMPowerParam&>(*dm_).Param("pContaCtb").FiltroConsulta("CODIGOEMPRESA = 1");
    };
    dm_ = fw::CriarDMNovo("TVornDPConsultaSaldoCtb");
    EXPECT_EQ(filtro(), "CODIGOEMPRESA = 1");
    con.ExecuteDirect("INSERT INTO OPCAOIFRS (CODIGOEMPRESA, DATAOPCAO) VALUES (1, '2020-01-01')");
    fw::ControleOpcaoIFRS(sessao).LimparChave();
    dm_ = fw::CriarDMNovo("TVornDPConsultaSaldoCtb");
    EXPECT_EQ(filtro(), "CODIGOEMPRESA = 1 and (TIPOCONTROLECONTABIL in ('LN', 'LS'))");
    Rodar({{"pTipoSaldoCtb", "1"}});
    EXPECT_EQ(filtro(), "CODIGOEMPRESA = 1 and (TIPOCONTROLECONTABIL in ('LN', 'LF'))");
    EXPECT_FALSE(dynamic_cast<fw::TnDMPowerParam&>(*dm_).Param("pContaCtb").Consulta().classe.empty());
}

} // namespace
} // namespace vorn
