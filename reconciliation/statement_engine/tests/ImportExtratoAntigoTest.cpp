// The older "Importar Extrato Bancário": the file's lines stored as the statement import stores them, the
// older automatic matching and entry generation run on them when asked, and each line still open shown with
// what its bank description proposes. SQLite, or PostgreSQL with VORN_TEST_DB.

#include "framework/base/Arquivos.h"
#include "framework/base/Data.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "reconciliation/statement_engine/VornDPImportExtrato_U.h"
#include "reconciliation/statement_engine/tests/ArquivosExtratoTeste.h"
#include "tests/support/BancoTeste.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vorn {
namespace {

// Company 1: bank account 10, fees 20, revenue 30, 1 synthetic; history 3 pairs an entry with a line of
// the same date; the rule "TARIFA" (contained) sends fees to 20 with history 1.
void PrepararImportExtratoAntigo(fw::Conexao& con) {
    const auto exec = [&](std::string_view sql) { con.ExecuteDirect(sql); };
    exec("INSERT INTO EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) VALUES (1, 'Alfa')");
    exec("INSERT INTO ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, APELIDOESTAB) VALUES (1, 1, 'Matriz', "
         "'A')");
    exec("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, CODIGOPADRAO, DATAINICIALEXERC, DATAFINALEXERC, "
         "DATAINICIALLCTOUSU, DATAFINALLCTOUSU) VALUES (1, 1, '2026-01-01', '2026-12-31', '2026-01-01', "
         "'2026-12-31')");
    exec("INSERT INTO CFGPLANOESPEC (CODIGOEMPRESA, MASCGRUPO1, NATURGRUPO1, TIPOGRUPO1, MASCGRUPO2, "
         "NATURGRUPO2, "
         "TIPOGRUPO2) VALUES (1, '9.99', 1, 1, '9.99', 2, 2)");
    exec("INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA, NATURSALDO) "
         "VALUES "
         "(1, 1, '1', 1, 'Ativo', 1), (1, 10, '1.01', 2, 'Banco', 1), (1, 20, '2.01', 2, 'Tarifas', 1), "
         "(1, 30, '2.02', 2, 'Receitas', 1)");
    exec("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (0, 'Extrato [X]'), (1, 'Tarifa'), "
         "(3, 'Depósito')");
    exec("INSERT INTO CONCBANCDEF (CODIGOHISTCTB, CAMPOEXTRATO) VALUES (3, '1')");
    exec("INSERT INTO CONCBANCDEFCOMPL (CODIGOEMPRESA, CONTACTB, CODIGOHISTCTB, DESCRBANCO, AVALIARDESCR, "
         "CFGCOMPLHISTCTB, CONTACTBCPARTCRED) VALUES (1, 10, 1, 'TARIFA', 2, 'TAR [NUMDOC]', 20)");
    exec("INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
         "CONTACTBCRED, "
         "VALORLCTOCTB, TRANSCTB, LCTOCONCILDEB, LCTOCONCILCRED, TIPOLANCAMENTO, CODIGOHISTCTB, COMPLHIST) "
         "VALUES "
         "(1, 1, 1, '2026-03-06', 10, 30, 1200, 0, '0', '0', 'LN', 3, 'Depósito')");
}

const fw::teste::PreparoBanco kPreparoImportExtratoAntigo{"import-extrato-antigo",
                                                          &PrepararImportExtratoAntigo};

class ImportExtratoAntigoTest : public ::testing::Test {
protected:
    ImportExtratoAntigoTest() {
        sessao.GetUsuario().administrador = true;
        sessao.Selecao().SetParam("CodigoEmpresa", 1);
        sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2026-03-01");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2026-03-31");
        std::filesystem::create_directories(dados_);
        anterior_ = fw::PegarPastaDados();
        fw::DefinirPastaDados(dados_);
        std::ofstream(dados_ / "extrato.ofx", std::ios::binary) << teste::Ofx1Sgml();
    }
    ~ImportExtratoAntigoTest() override {
        fw::DefinirPastaDados(anterior_);
        std::filesystem::remove_all(dados_);
    }
    TVornDPImportExtrato& Processo(const char* conciliar, const char* gerar,
                                   const char* arquivo = "extrato.ofx", const char* tipo = "2") {
        dono_ = fw::CriarDMNovo("TVornDPImportExtrato");
        auto& p = dynamic_cast<TVornDPImportExtrato&>(*dono_);
        p.AplicarTextos({{"pCodigoEmpresa", "1"},
                         {"pCodigoEstab", "1"},
                         {"pContaCtb", "10"},
                         {"pTipoArquivo", tipo},
                         {"pCaminhoArq", (dados_ / arquivo).string()},
                         {"pConcBancAuto", conciliar},
                         {"pGerarLctoCtb", gerar}});
        return p;
    }
    std::string Texto(std::string_view sql) {
        std::string t;
        const auto rs = con.ExecuteQuery(sql);
        for (const auto& l : rs->Linhas()) {
            std::string linha;
            for (std::size_t c = 0; c < l.size(); ++c)
                linha += (c ? "|" : "") + (l[c].IsNull() ? std::string("-") : l[c].AsString());
            t += (t.empty() ? "" : ";") + linha;
        }
        return t;
    }
    // Each grid row: reconciled, counterpart, history, complement, note.
    static std::string Grade(TVornDPImportExtrato& p) {
        auto& g = p.Resultado(kResultadoImportExtratoAntigo);
        std::string t;
        for (g.First(); !g.Eof(); g.Next()) {
            std::string linha;
            for (const char* nome : {"CONCILLCTOCTB", "CONTRAPARTIDA", "CodigoHistCtb", "ComplHist", "OBS"}) {
                const auto& c = g.FieldByName(nome);
                linha += (linha.empty() ? "" : "|") + (c.IsNull() ? std::string("-") : c.AsString());
            }
            t += (t.empty() ? "" : ";") + linha;
        }
        return t;
    }
    // A reconciled line names an entry related to it whose side on the bank account is "2".
    std::string Concordancia() {
        return Texto(
            "SELECT count(*) FROM CONCBANCLCTO B WHERE B.CONCILLCTOCTB = '1' AND NOT EXISTS (SELECT 1 "
            "FROM CONCBANCLCTOBANC R JOIN LCTOCTB L ON L.CODIGOEMPRESA = R.CODIGOEMPRESA AND "
            "L.CHAVELCTOCTB = R.CHAVELCTOCTB WHERE R.SEQLCTOBANC = B.SEQLCTOBANC AND R.DATALCTOBANC = "
            "B.DATALCTOBANC AND R.CHAVELCTOCTB = B.CHAVELCTOCTB AND ((L.CONTACTBDEB = 10 AND "
            "L.LCTOCONCILDEB = '2') OR (L.CONTACTBCRED = 10 AND L.LCTOCONCILCRED = '2')))");
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema, kPreparoImportExtratoAntigo};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    std::filesystem::path dados_ =
        std::filesystem::temp_directory_path() / ("vorn-extrato-antigo-" + std::to_string(::getpid()));
    std::filesystem::path anterior_;
    fw::PtrDM dono_;
};

// Stored and matched; the lines left open show their proposals, nothing of which is stored.
TEST_F(ImportExtratoAntigoTest, ImportaConciliaEPropoe) {
    auto& p = Processo("1", "0");
    p.Executar();
    EXPECT_EQ(
        Texto("SELECT DATALCTOBANC, CONCILLCTOCTB, CHAVELCTOCTB FROM CONCBANCLCTO ORDER BY DATALCTOBANC"),
        "2026-03-05|0|-;2026-03-06|1|1;2026-03-10|0|-");
    EXPECT_EQ(Grade(p), "0|20|1|TAR 12|-;1|30|3|Depósito|-;0|-|0|Extrato Saque 24h < 500|-");
    EXPECT_EQ(Texto("SELECT count(*) FROM LCTOCTB"), "1");
    EXPECT_EQ(Concordancia(), "0");
    const auto texto = p.ControleMensagem().ParaTexto();
    EXPECT_NE(texto.find("Operação Concluída!"), std::string::npos);
    // The lines left open are told, and the finished run is no failure (the command line exits 0).
    EXPECT_NE(texto.find("Não existe lançamento contábil compatível"), std::string::npos) << texto;
    EXPECT_FALSE(p.ControleMensagem().TemErro()) << texto;
}

// Matching, then an entry for every line left: the fee by its rule, the other on the bank account alone.
TEST_F(ImportExtratoAntigoTest, GeraParaAsSobras) {
    auto& p = Processo("1", "1");
    p.Executar();
    EXPECT_EQ(Texto("SELECT CONCILLCTOCTB FROM CONCBANCLCTO ORDER BY DATALCTOBANC"), "1;1;1");
    EXPECT_EQ(
        Texto("SELECT CONTACTBDEB, CONTACTBCRED, CODIGOHISTCTB, COMPLHIST, LCTOCONCILDEB, LCTOCONCILCRED "
              "FROM LCTOCTB WHERE CHAVELCTOCTB <> 1 ORDER BY DATALCTOCTB"),
        "20|10|1|TAR 12|0|2;-|10|0|Extrato Saque 24h < 500|0|2");
    EXPECT_EQ(Grade(p), "1|20|1|TAR 12|Lançamento Contábil Gerado;1|30|3|Depósito|-;"
                        "1|-|0|Extrato Saque 24h < 500|Lançamento Contábil Gerado");
    EXPECT_EQ(Concordancia(), "0");
    // The same file again: every line already stored, nothing new.
    auto& outra = Processo("1", "1");
    outra.Executar();
    EXPECT_EQ(Texto("SELECT count(*) FROM CONCBANCLCTO") + "/" + Texto("SELECT count(*) FROM LCTOCTB"),
              "3/3");
}

TEST_F(ImportExtratoAntigoTest, Recusas) {
    std::ofstream(dados_ / "extrato.ofc", std::ios::binary) << teste::Ofx1Sgml();
    struct Caso {
        const char* nome;
        const char* arquivo;
        const char* tipo;
        bool semPeriodo;
        const char* item;
    };
    const Caso casos[] = {
        {"sem filtro do período", "extrato.ofx", "2", true, "pCodigoEmpresa"},
        {"OFX com outra extensão", "extrato.ofc", "2", false, "pCaminhoArq"},
        {"arquivo inexistente", "nenhum.ofx", "2", false, "pCaminhoArq"},
    };
    for (const auto& c : casos) {
        if (c.semPeriodo) {
            sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "");
            sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "");
        }
        auto& p = Processo("1", "1", c.arquivo, c.tipo);
        std::string item;
        try {
            p.Executar();
        } catch (const fw::EnParam& e) {
            item = e.Item();
        }
        EXPECT_EQ(item, c.item) << c.nome;
        EXPECT_EQ(Texto("SELECT count(*) FROM CONCBANCLCTO"), "0") << c.nome;
        sessao.GetGlobais().Gravar("gDataLctoBanc_MAIORIGUALAtiva", "2026-03-01");
        sessao.GetGlobais().Gravar("gDataLctoBanc_MENORIGUALAtiva", "2026-03-31");
    }
}

} // namespace
} // namespace vorn
