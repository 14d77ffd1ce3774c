// A link field holds only a value its lookup has, whatever road writes the row: the data module as the
// command line's `screen ... insert` drives it (typed texts), the web API (the browser's road) and the entry
// import by layout. Each case is a register's link field with a value its lookup has (stored) and one it
// lacks (refused on the field, nothing written); a road that cannot reach the register says why. The
// processes write these rows with values of their own (the system origins the schema brings), never one a
// user types. Runs the program's module libraries in this process, on SQLite and, with VORN_TEST_DB,
// PostgreSQL.

#include "framework/base/Data.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;

const std::filesystem::path kPastaModulosLigacoes =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

using CamposLigacao = std::vector<std::pair<std::string, std::string>>;

struct CasoLigacao {
    const char* caso;
    const char* classe;
    const char* tabela;
    const char* campo;
    // A value the lookup has and one it lacks.
    const char* aceito;
    const char* recusado;
    // The refusal's text.
    const char* mensagem;
    // The row's other fields, as typed.
    CamposLigacao outros;
    // Why the entry import cannot carry the row; empty: it does.
    const char* semImportacao = "";
};

const std::vector<CasoLigacao>& CasosLigacoes() {
    static const char* kSoLancamentos = "a importação por leiaute grava lançamentos, não este cadastro";
    static const std::vector<CasoLigacao> casos{
        {"idioma que não existe",
         "TVornDMPlanoEspecIdioma",
         "PLANOESPECIDIOMA",
         "CODIGOIDIOMA",
         "2",
         "99",
         "Idioma não cadastrado(a): 99",
         {{"CODIGOEMPRESA", "1"}, {"CONTACTB", "99010"}, {"DESCRCONTA", "Cash"}},
         kSoLancamentos},
        {"natureza de subconta 7",
         "TVornDMPlanoEspecSubConta",
         "PLANOESPECSUBCONTA",
         "NATUREZA",
         "02",
         "7",
         "Natureza não cadastrado(a): 7",
         {{"CODIGOEMPRESA", "1"}, {"CONTACTB", "99010"}, {"CONTACTBSUB", "99031"}},
         kSoLancamentos},
        {"conta 999999 nas definições do plano padrão",
         "TVornDMDefPlanoPadrao",
         "DEFPLANOPADRAO",
         "CONTACTB",
         "2",
         "999999",
         "Conta Contábil não cadastrado(a): 999999",
         {{"CODIGOPADRAO", "1"}, {"TIPOCONTA", "1"}, {"CODIGOHISTCTBDEB", "1"}, {"CODIGOHISTCTBCRED", "1"}},
         kSoLancamentos},
        {"origem de lançamento que não existe",
         "TVornDMLctoCtb",
         "LCTOCTB",
         "CODIGOORIGLCTOCTB",
         "01",
         "QQ",
         "Origem do Lançamento não cadastrado(a): QQ",
         {{"CODIGOESTAB", "1"},
          {"DATALCTOCTB", "10/01/2031"},
          {"CONTACTBDEB", "99010"},
          {"CONTACTBCRED", "99031"},
          {"VALORLCTOCTB", "10,00"},
          {"CODIGOHISTCTB", "1"},
          {"COMPLHIST", "Venda"}}},
    };
    return casos;
}

constexpr const char* kLeiauteLigacoes = R"([Leiaute]
Modulo=TVornDMLctoCtb
Formato=Delimitado
Separador=;
[Campos]
CODIGOEMPRESA='1',Inteiro
CODIGOESTAB=1,Inteiro
DATALCTOCTB=2,Data
CONTACTBDEB=3,Inteiro
CONTACTBCRED=4,Inteiro
VALORLCTOCTB=5,Decimal
CODIGOHISTCTB=6,Inteiro
COMPLHIST=7,Texto
CODIGOORIGLCTOCTB=8,Texto
)";

// Company 1 keeps its books in 2031 with accounts 99010 and 99031, history 1, the user origin "01" and the
// language 2; standard chart 1 has account 2.
class LigacoesCaminhosTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 99010, '1.9.01', 2, 'Caixa'), (1, 99031, '1.9.02', 2, 'Ajuste')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda', 0)",
              "INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES ('01', 'Folha')",
              "DELETE FROM IDIOMA WHERE CODIGOIDIOMA IN (2, 99)",
              "INSERT INTO IDIOMA (CODIGOIDIOMA, DESCRIDIOMA) VALUES (2, 'Inglês')",
              "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES "
              "(1, 'Padrão', 1, 5000)",
              "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) VALUES "
              "(1, 1, 1, '1', 'Ativo'), (1, 2, 2, '1.1', 'Caixa')"})
            con_.ExecuteDirect(sql);
        sessao_.SetDialogos(std::make_unique<fw::DialogosRoteirizados>());
        sessao_.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao_.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2031, 1, 1)));
        sessao_.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2031, 12, 31)));
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-12-31"}})
                      .status,
                  200);
        std::ofstream(Caminho("lcto.nli"), std::ios::binary) << kLeiauteLigacoes;
    }

    std::string Caminho(const std::string& nome) { return (pasta_.Caminho() / nome).string(); }

    std::int64_t Linhas(const CasoLigacao& c) {
        const auto rs = fw::ExecutarSQL(con_, fmt::format("SELECT COUNT(*) FROM {}", c.tabela), {});
        return rs->Valor(0, 0).AsInt64();
    }

    static CamposLigacao Campos(const CasoLigacao& c, const std::string& valor) {
        auto campos = c.outros;
        campos.emplace_back(c.campo, valor);
        return campos;
    }

    // The command line's road: typed texts into a new row, posted and saved. The refusal, "" when stored.
    std::string PelaLinhaDeComando(const CasoLigacao& c, const std::string& valor) {
        auto dm = fw::CriarDMNovo(c.classe);
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        try {
            tela.FetchRegistros("1 = 0");
            tela.CDS().Append();
            for (const auto& [campo, texto] : Campos(c, valor))
                tela.CDS().FieldByName(campo).SetText(texto);
            tela.CDS().Post();
            tela.Salvar();
        } catch (const fw::EnField& e) {
            return fmt::format("[{}] {}", e.Campo(), e.what());
        } catch (const fw::ENError& e) {
            return e.what();
        }
        return {};
    }

    // The browser's road: insert, each field as typed, post. The refusal, "" when stored.
    std::string PelaWeb(const CasoLigacao& c, const std::string& valor) {
        const std::string tela = fmt::format("/api/screens/{}", c.classe);
        auto r = cliente_.Post(tela + "/insert");
        if (r.status != 200) return r.corpo;
        for (const auto& [campo, texto] : Campos(c, valor)) {
            r = cliente_.Put(tela + "/fields/" + campo, {{"valor", texto}});
            if (r.status != 200) break;
        }
        if (r.status == 200) r = cliente_.Post(tela + "/post");
        cliente_.Post(tela + "/cancel");
        if (r.status == 200) return {};
        return fmt::format("[{}] {}", r.json.value("field", ""), r.json.value("message", ""));
    }

    // The entry import's road, errors allowed: the file's one line. The refusal, "" when imported.
    std::string PelaImportacao(const CasoLigacao& c, const std::string& valor) {
        std::string linha;
        for (const auto& [campo, texto] : Campos(c, valor))
            if (campo != "CODIGOEMPRESA") linha += (linha.empty() ? "" : ";") + texto;
        std::ofstream(Caminho("dados.txt"), std::ios::binary) << linha << "\n";
        auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pLeiauteLcto", Caminho("lcto.nli")},
                         {"pLeiauteGer", ""},
                         {"pArquivo", Caminho("dados.txt")},
                         {"pGerarGerencial", "0"},
                         {"pPermitirErros", "1"}});
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            return e.what();
        }
        const auto& arvore = p.ControleMensagem();
        for (int id : arvore.Filhos())
            if (arvore.GetNo(id).tipo == fw::TipoMensagem::Erro) return arvore.GetNo(id).texto;
        return {};
    }

    // Members end in reverse: the server (and its sessions' modules) before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosLigacoes, "npmVorn");
    fw::teste::ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    fw::Sessao sessao_{servidor_.Banco().Conectar()};
    fw::EscopoSessao escopo_{sessao_};
    fw::Conexao& con_ = sessao_.GetConexao();
};

TEST_F(LigacoesCaminhosTest, CadaCampoDeLigacaoRecusaOValorQueASuaConsultaNaoTemEmCadaCaminho) {
    for (const auto& c : CasosLigacoes()) {
        SCOPED_TRACE(c.caso);
        const auto inicial = Linhas(c);
        const auto apagar = [&] {
            con_.ExecuteDirect(fmt::format("DELETE FROM {} WHERE {} = :v", c.tabela, c.campo),
                               {Variant(std::string(c.aceito))});
        };
        const std::string recusa = fmt::format("[{}] {}", c.campo, c.mensagem);
        {
            SCOPED_TRACE("linha de comando");
            EXPECT_EQ(PelaLinhaDeComando(c, c.recusado), recusa);
            EXPECT_EQ(Linhas(c), inicial);
            EXPECT_EQ(PelaLinhaDeComando(c, c.aceito), "");
            EXPECT_EQ(Linhas(c), inicial + 1);
            apagar();
        }
        {
            SCOPED_TRACE("web");
            EXPECT_EQ(PelaWeb(c, c.recusado), recusa);
            EXPECT_EQ(Linhas(c), inicial);
            EXPECT_EQ(PelaWeb(c, c.aceito), "");
            EXPECT_EQ(Linhas(c), inicial + 1);
            apagar();
        }
        if (std::string(c.semImportacao).empty()) {
            SCOPED_TRACE("importação");
            const auto erro = PelaImportacao(c, c.recusado);
            EXPECT_NE(erro.find("linha 1:"), std::string::npos) << erro;
            EXPECT_NE(erro.find(fmt::format("(campo {})", c.campo)), std::string::npos) << erro;
            EXPECT_NE(erro.find(c.mensagem), std::string::npos) << erro;
            EXPECT_EQ(Linhas(c), inicial);
            EXPECT_EQ(PelaImportacao(c, c.aceito), "");
            EXPECT_EQ(Linhas(c), inicial + 1);
            apagar();
        }
    }
}

} // namespace
} // namespace vorn
