// The browser's split of one entry side over cost centres: the side's lines load with the entry's totals; a
// save changes a cost centre's line or adds a typed one with the entry's account and date; a delete takes the
// row's cost centre; codes above 32 bits go through unchanged; and what the server refuses (an entry of
// another company or missing, another account, a synthetic or foreign cost centre, a split larger than the
// entry) leaves every line as it was. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "core/cost_centre_budgets/VornDPLctoGerCloud_U.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vorn {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using Textos = std::vector<std::string>;

constexpr std::int64_t kCentroCloudGrande = 3'000'000'003LL; // above 32 bits

// Company 1: accounts 3 "1.1.01" and 9 "2.1.01"; cost centres 100 "1" S, 101 "1.01" A, kCentroCloudGrande
// "1.02" A; company 2: cost centre 201. Entry 1 (05/03/2026): 3 D / 9 C, 100.00; its debit side holds
// 101 60.00 and the big cost centre 10.00, its credit side 101 100.00.
void PrepararLctoGerCloud(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql, const fw::Valores& v = {}) { con.ExecuteDirect(sql, v); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa'), (2, 'Beta')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'MATRIZ')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, UTILCENTROCUSTO) VALUES (1, '1'), (2, '1')");
    for (const auto& [conta, classif] :
         std::vector<std::tuple<int, const char*>>{{3, "1.1.01"}, {9, "2.1.01"}})
        exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, "
             "NATURSALDO) "
             "VALUES (1, :c, :k, 2, :k, 1)",
             {conta, classif});
    for (const auto& [empresa, centro, classif, tipo] :
         std::vector<std::tuple<int, std::int64_t, const char*, int>>{
             {1, 100, "1", 1}, {1, 101, "1.01", 2}, {1, kCentroCloudGrande, "1.02", 2}, {2, 201, "1.01", 2}})
        exec(
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, TIPOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "DESCRCENTROCUSTO) VALUES (:e, :c, :t, :k, 'Centro')",
            {empresa, Variant(centro), tipo, classif});
    exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TIPOLANCAMENTO) VALUES (1, 1, 1, :d, 3, 9, 100, 'LN')",
         {Data(2026, 3, 5)});
    for (const auto& [natureza, centro, conta, valor] : std::vector<std::tuple<int, std::int64_t, int, int>>{
             {1, 101, 3, 60}, {1, kCentroCloudGrande, 3, 10}, {-1, 101, 9, 100}})
        exec("INSERT INTO LCTOGER (CODIGOEMPRESA, CHAVELCTOCTB, NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, "
             "DATALCTOCTB, VALORLCTOGER, ORIGEMDADO) VALUES (1, 1, :n, :c, :a, :d, :v, 1)",
             {natureza, Variant(centro), conta, Data(2026, 3, 5), valor});
}

const fw::teste::PreparoBanco kPreparoLctoGerCloud{"lctogercloud", &PrepararLctoGerCloud};

class LctoGerCloudTest : public ::testing::Test {
protected:
    LctoGerCloudTest() {
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = d.get();
        sessao.SetDialogos(std::move(d));
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    }

    fw::TnDMPowerParam& Processo() {
        if (!dono_) dono_ = fw::CriarDMNovo("TVornDPLctoGerCloud");
        return dynamic_cast<fw::TnDMPowerParam&>(*dono_);
    }
    fw::TnClientDataSet& Grade() { return Processo().Resultado("cdsLctoGer"); }
    void Exec(std::string_view sql) { sessao.GetConexao().ExecuteDirect(sql); }
    void Abrir(std::map<std::string, std::string> params) {
        params.try_emplace("pCodigoEmpresa", "1");
        params.try_emplace("pCodigoEstab", "1");
        params.try_emplace("pChaveLctoCtb", "1");
        params.try_emplace("pNaturLctoCTB", "1");
        for (const auto& [alias, valor] : params)
            Processo().Param(alias).SetValue(valor);
        Processo().Executar();
    }
    // The lines stored, as "side/cost centre/account/date/value/origin".
    Textos Gravadas() {
        Textos r;
        auto rs = sessao.GetConexao().ExecuteQuery(
            "SELECT NATURLCTOCTB, CODIGOCENTROCUSTO, CONTACTB, DATALCTOCTB, VALORLCTOGER, ORIGEMDADO FROM "
            "LCTOGER "
            "WHERE CODIGOEMPRESA = 1 AND CHAVELCTOCTB = 1 ORDER BY NATURLCTOCTB DESC, CODIGOCENTROCUSTO");
        for (; !rs->Eof(); rs->Next())
            r.push_back(fmt::format("{}/{}/{}/{}/{}/{}", rs->Field(0).AsInt64(), rs->Field(1).AsInt64(),
                                    rs->Field(2).AsInt64(), rs->Field(3).AsData().ToISO(),
                                    rs->Field(4).AsDecimal().ToString(), rs->Field(5).AsInt64()));
        return r;
    }
    Textos NaGrade() {
        Textos r;
        auto& ds = Grade();
        for (ds.First(); !ds.Eof(); ds.Next())
            r.push_back(ds.FieldByName("CODIGOCENTROCUSTO").AsString() + ":" +
                        ds.FieldByName("VALORLCTOGER").AsDecimal().ToString());
        return r;
    }
    // The browser's edit: a row of that cost centre takes the value, or a new row is appended.
    void Digitar(std::int64_t centro, const char* valor) {
        auto& ds = Grade();
        bool achou = false;
        for (ds.First(); !ds.Eof(); ds.Next())
            if (ds.FieldByName("CODIGOCENTROCUSTO").AsInt64() == centro) {
                achou = true;
                break;
            }
        if (achou)
            ds.Edit();
        else
            ds.Append();
        ds.FieldByName("CODIGOCENTROCUSTO").SetValue(Variant(centro));
        ds.FieldByName("VALORLCTOGER").SetValue(Variant(Decimal::Parse(valor)));
        ds.Post();
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoLctoGerCloud};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::PtrDM dono_;
};

const Textos kOriginaisCloud{"1/101/3/2026-03-05/60.00/1", "1/3000000003/3/2026-03-05/10.00/1",
                             "-1/101/9/2026-03-05/100.00/1"};

// Each side loads its own lines and account; the totals panel sets the entry against the split.
TEST_F(LctoGerCloudTest, CarregaOLadoDoLancamento) {
    Abrir({});
    EXPECT_EQ(NaGrade(), (Textos{"101:60.00", "3000000003:10.00"}));
    EXPECT_EQ(Processo().Param("pContaCtbDeb").GetAsString(), "3");
    EXPECT_EQ(Processo().Param("pContaCtbCred").GetAsString(), "");
    EXPECT_EQ(Processo().Param("pValorRestante").GetAsDecimal().ToString(), "30.00");
    Abrir({{"pNaturLctoCTB", "2"}});
    EXPECT_EQ(NaGrade(), (Textos{"101:100.00"}));
    EXPECT_EQ(Processo().Param("pContaCtbCred").GetAsString(), "9");
    EXPECT_EQ(Processo().Param("pContaCtbDeb").GetAsString(), "");
}

// A cost centre the side has changes its line only; a new one adds a typed line with the entry's account and
// date; the big cost centre is saved and deleted unchanged.
TEST_F(LctoGerCloudTest, SalvarEExcluir) {
    Abrir({});
    Digitar(101, "50.00");
    Digitar(kCentroCloudGrande, "20.00");
    Processo().ExecutarAction("actSalvarProcesso");
    EXPECT_EQ(Gravadas(), (Textos{"1/101/3/2026-03-05/50.00/2", "1/3000000003/3/2026-03-05/20.00/2",
                                  "-1/101/9/2026-03-05/100.00/1"}));
    Processo().ExecutarAction("actSalvarProcesso");
    EXPECT_EQ(Gravadas().size(), 3u) << "a save with nothing changed writes nothing new";

    Exec("DELETE FROM LCTOGER WHERE CODIGOCENTROCUSTO = 101 AND NATURLCTOCTB = 1");
    Abrir({});
    Digitar(101, "15.00");
    Processo().ExecutarAction("actSalvarProcesso");
    EXPECT_EQ(Gravadas().front(), "1/101/3/2026-03-05/15.00/2");

    dialogos_->Responder("TVornDPLctoGerCloud.Excluir", 0);
    auto& ds = Grade();
    for (ds.First(); !ds.Eof() && ds.FieldByName("CODIGOCENTROCUSTO").AsInt64() != kCentroCloudGrande;)
        ds.Next();
    Processo().ExecutarAction("actExcluirGer");
    EXPECT_EQ(Gravadas(), (Textos{"1/101/3/2026-03-05/15.00/2", "-1/101/9/2026-03-05/100.00/1"}));
    EXPECT_EQ(NaGrade(), (Textos{"101:15.00"}));
}

// Nothing the client says is trusted: what the server refuses leaves every line as it was.
TEST_F(LctoGerCloudTest, RecusasNaoGravamNada) {
    struct Caso {
        std::string nome;
        std::map<std::string, std::string> params;
        std::int64_t centro;
        const char* valor;
        std::string texto;
    };
    for (const auto& c : std::vector<Caso>{
             {"lançamento inexistente", {{"pChaveLctoCtb", "77"}}, 101, "1.00", "não encontrado"},
             {"conta de outro lado", {{"pContaCtbDeb", "9"}}, 101, "1.00", "não é a conta"},
             {"centro sintético", {}, 100, "1.00", "Ocorreu erro ao Salvar."},
             {"centro de outra empresa", {}, 201, "1.00", "Ocorreu erro ao Salvar."},
             {"acima do lançamento", {}, 101, "95.00", "ultrapassa o valor do lançamento"},
         }) {
        SCOPED_TRACE(c.nome);
        dono_.reset();
        try {
            Abrir(c.params);
            Digitar(c.centro, c.valor);
            Processo().ExecutarAction("actSalvarProcesso");
            ADD_FAILURE() << "accepted";
        } catch (const fw::ENError& e) {
            EXPECT_NE(std::string(e.what()).find(c.texto), std::string::npos) << e.what();
        }
        EXPECT_EQ(Gravadas(), kOriginaisCloud);
    }
    dono_.reset();
    sessao.GetUsuario().administrador = false;
    sessao.GetUsuario().empresas = std::set<std::int64_t>{2};
    EXPECT_THROW(Abrir({}), fw::ESemAcessoEmpresa);
    EXPECT_EQ(Gravadas(), kOriginaisCloud);
}

} // namespace
} // namespace vorn
