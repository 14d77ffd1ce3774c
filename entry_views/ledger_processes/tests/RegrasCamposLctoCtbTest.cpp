// The field rules of a journal entry against every road that writes one, on SQLite and, with VORN_TEST_DB,
// PostgreSQL: the data module as the command line's `screen ... insert` drives it (typed texts), the web API
// (JSON values, the browser's road) and the entry import by layout (a file's line, errors allowed). Each
// refused value names the field and the reason, and nothing is written: no entry and no stored-balance row;
// an import refuses that line only and imports the others. A road a rule cannot reach says why in the table.

#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Data.h"
#include "framework/base/Decimal.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/ClienteWeb.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace vorn {
namespace {

using fw::Variant;
using fw::teste::ClienteWeb;
using fw::teste::ServidorWebTeste;

constexpr const char* kLeiauteRegrasCampos = R"([Leiaute]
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
)";

// One refused value on each road: the text typed on the command line, the JSON value the web API takes,
// the text of a file's column; a road the rule cannot reach has no value and says why.
struct CasoRegraCampo {
    const char* regra;
    const char* campo;
    std::optional<std::string> texto;
    std::optional<nlohmann::json> json;
    std::optional<std::string> arquivo;
    // Part of the message, which names the field.
    const char* motivo;
    // Why a road without a value cannot carry it.
    const char* naoSeAplica = "";
};

const std::vector<CasoRegraCampo>& CasosRegrasCampos() {
    static const std::vector<CasoRegraCampo> casos{
        {"filial inexistente", "CODIGOESTAB", "7", 7, "7", "Filial não cadastrada."},
        {"filial negativa", "CODIGOESTAB", "-1", -1, "-1", "Filial não cadastrada."},
        {"filial zero", "CODIGOESTAB", "0", 0, "0", "Filial não cadastrada."},
        {"valor booleano", "VALORLCTOCTB", std::nullopt, true, std::nullopt,
         "o valor informado (true) não é um número",
         "linha de comando e importação leem texto: não há tipo JSON errado"},
        {"três casas decimais", "VALORLCTOCTB", "10,005", 10.005, "10,005",
         "Informe no máximo 2 casa(s) decimal(is)"},
        {"três casas decimais em texto", "VALORLCTOCTB", "10.005", "10,005", std::nullopt,
         "Informe no máximo 2 casa(s) decimal(is)",
         "importação: no leiaute de vírgula decimal o ponto separa milhares (10.005 é 10005)"},
        {"valor além da coluna", "VALORLCTOCTB", "12345678901234567,00", "12345678901234567,00",
         "12345678901234567,00", "está fora da faixa do campo"},
        {"complemento com NUL", "COMPLHIST", std::string("Venda\0x", 7), std::string("Venda\0x", 7),
         std::string("Venda\0x", 7), "o texto contém o caractere nulo"},
        {"complemento com UTF-8 inválido", "COMPLHIST", "Venda \xff\xfe", std::nullopt, "Venda \xff\xfe",
         "bytes que não formam caracteres UTF-8 válidos",
         "web: o corpo JSON com bytes inválidos é recusado inteiro (400) antes de chegar ao campo"},
    };
    return casos;
}

// The valid entry each case changes one field of.
struct LctoRegrasCampos {
    std::string estab = "1";
    std::string data = "10/01/2031";
    std::string debito = "99010";
    std::string credito = "99031";
    std::string valor = "10,00";
    std::string historico = "1";
    std::string complemento = "Venda";

    void Alterar(const std::string& campo, const std::string& texto) {
        if (campo == "CODIGOESTAB") estab = texto;
        if (campo == "VALORLCTOCTB") valor = texto;
        if (campo == "COMPLHIST") complemento = texto;
    }
    std::vector<std::pair<std::string, std::string>> Campos() const {
        return {{"CODIGOESTAB", estab},    {"DATALCTOCTB", data},   {"CONTACTBDEB", debito},
                {"CONTACTBCRED", credito}, {"VALORLCTOCTB", valor}, {"CODIGOHISTCTB", historico},
                {"COMPLHIST", complemento}};
    }
    std::string Linha() const {
        return fmt::format("{};{};{};{};{};{};{}\n", estab, data, debito, credito, valor, historico,
                           complemento);
    }
};

// Company 1 keeps its books in 2031 with accounts 99010 and 99031 and history 1; its establishments are
// the demonstration's (1 and 2).
class RegrasCamposLctoCtbTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sql :
             {"DELETE FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1",
              "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
              "(1, '2031-01-01', '2031-12-31')",
              "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB, CLASSIFCONTA, TIPOCONTA, DESCRCONTA) VALUES "
              "(1, 99010, '1.9.01', 2, 'Caixa'), (1, 99031, '3.9.01', 2, 'Receita')",
              "DELETE FROM HISTORICOCTB WHERE CODIGOHISTCTB = 1",
              "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB, STATUS) VALUES (1, 'Venda', 0)"})
            con_.ExecuteDirect(sql);
        auto d = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = d.get();
        sessao_.SetDialogos(std::move(d));
        sessao_.Selecao().SetParam("CodigoEmpresa", Variant(1));
        sessao_.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2031, 1, 1)));
        sessao_.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2031, 12, 31)));
        ASSERT_EQ(cliente_
                      .Put("/api/selection",
                           {{"empresa", 1}, {"estab", 1}, {"inicio", "2031-01-01"}, {"fim", "2031-12-31"}})
                      .status,
                  200);
        std::ofstream(Caminho("lcto.nli"), std::ios::binary) << kLeiauteRegrasCampos;
    }

    std::string Caminho(const std::string& nome) { return (servidor_.Banco().Pasta() / nome).string(); }

    // Company 1's entries and stored-balance rows (every balance table that has rows for the company).
    // The monthly table as its readers see it: an import writes its months directly, and a later delete of
    // its entries marks them for the next read to regroup.
    std::string Gravado() {
        GarantirSaldosCtbMarcados(con_);
        std::string texto;
        for (const char* tabela : {"LCTOCTB", "SALDOCTB", "SALDOCTBMENSAL"}) {
            const auto rs = fw::ExecutarSQL(
                con_, fmt::format("SELECT COUNT(*) FROM {} WHERE CODIGOEMPRESA = 1", tabela), {});
            texto += fmt::format("{}={} ", tabela, rs->Valor(0, 0).AsInt64());
        }
        const auto estab = fw::ExecutarSQL(
            con_, "SELECT COUNT(*) FROM SALDOCTB WHERE CODIGOEMPRESA = 1 AND CODIGOESTAB NOT IN (1, 2)", {});
        return texto + fmt::format("saldos de outra filial={}", estab->Valor(0, 0).AsInt64());
    }

    // The command line's road: typed texts into a new row, posted and saved. The refusal's text.
    std::string PelaLinhaDeComando(const LctoRegrasCampos& lcto) {
        auto dm = fw::CriarDMNovo("TVornDMLctoCtb");
        auto& tela = dynamic_cast<fw::TnDMClientDataSet&>(*dm);
        try {
            tela.FetchRegistros("1 = 0");
            tela.CDS().Append();
            for (const auto& [campo, texto] : lcto.Campos())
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

    // The browser's road: insert, each field as the JSON value given, post. The refusal's answer.
    std::string PelaWeb(const LctoRegrasCampos& lcto, const std::string& campo, const nlohmann::json& valor) {
        const std::string tela = "/api/screens/TVornDMLctoCtb";
        auto r = cliente_.Post(tela + "/insert");
        if (r.status != 200) return r.corpo;
        for (const auto& [nome, texto] : lcto.Campos()) {
            r = cliente_.Put(tela + "/fields/" + nome,
                             {{"valor", nome == campo ? valor : nlohmann::json(texto)}});
            if (r.status != 200) break;
        }
        if (r.status == 200) r = cliente_.Post(tela + "/post");
        cliente_.Post(tela + "/cancel");
        if (r.status == 200) return {};
        return fmt::format("{} [{}] {}", r.status, r.json.value("field", ""), r.json.value("message", ""));
    }

    struct Importacao {
        std::string erro;
        std::vector<std::string> mensagens;
    };

    // The import's road, errors allowed: the refused line between two good ones.
    Importacao PelaImportacao(const std::string& dados) {
        std::ofstream(Caminho("dados.txt"), std::ios::binary) << dados;
        auto dm = fw::CriarDMNovo("TVornDPImportarContabil");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        p.AplicarTextos({{"pLeiauteLcto", Caminho("lcto.nli")},
                         {"pLeiauteGer", ""},
                         {"pArquivo", Caminho("dados.txt")},
                         {"pGerarGerencial", "0"},
                         {"pPermitirErros", "1"}});
        Importacao r;
        try {
            p.Executar();
        } catch (const fw::ENError& e) {
            r.erro = e.what();
        }
        const auto& arvore = p.ControleMensagem();
        for (int id : arvore.Filhos())
            if (arvore.GetNo(id).tipo == fw::TipoMensagem::Erro)
                r.mensagens.push_back(arvore.GetNo(id).texto);
        return r;
    }

    ServidorWebTeste servidor_;
    ClienteWeb cliente_ = servidor_.ClienteAdministrador();
    fw::Sessao sessao_{servidor_.Banco().Conectar()};
    fw::EscopoSessao escopo_{sessao_};
    fw::Conexao& con_ = sessao_.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
};

TEST_F(RegrasCamposLctoCtbTest, CadaRegraRecusaOCampoEmCadaCaminho) {
    // The valid entry passes every road: the cases below differ from it by their one value only.
    const auto inicial = Gravado();
    ASSERT_EQ(PelaLinhaDeComando({}), "");
    ASSERT_EQ(PelaWeb({}, "", nullptr), "");
    con_.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    ASSERT_EQ(Gravado(), inicial);

    for (const auto& c : CasosRegrasCampos()) {
        SCOPED_TRACE(c.regra);
        const bool todos = c.texto && c.json && c.arquivo;
        EXPECT_EQ(todos, std::string(c.naoSeAplica).empty()) << "a road left out must say why";
        if (c.texto) {
            SCOPED_TRACE("linha de comando");
            LctoRegrasCampos lcto;
            lcto.Alterar(c.campo, *c.texto);
            const auto erro = PelaLinhaDeComando(lcto);
            EXPECT_NE(erro.find(fmt::format("[{}]", c.campo)), std::string::npos) << erro;
            EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
            EXPECT_EQ(Gravado(), inicial);
        }
        if (c.json) {
            SCOPED_TRACE("web");
            const auto erro = PelaWeb({}, c.campo, *c.json);
            EXPECT_NE(erro.find(fmt::format("422 [{}]", c.campo)), std::string::npos) << erro;
            EXPECT_NE(erro.find(c.motivo), std::string::npos) << erro;
            EXPECT_EQ(Gravado(), inicial);
        }
        if (c.arquivo) {
            SCOPED_TRACE("importação");
            LctoRegrasCampos lcto;
            lcto.Alterar(c.campo, *c.arquivo);
            const auto r =
                PelaImportacao(LctoRegrasCampos{}.Linha() + lcto.Linha() + LctoRegrasCampos{}.Linha());
            EXPECT_EQ(r.erro, "");
            ASSERT_EQ(r.mensagens.size(), 1U);
            EXPECT_NE(r.mensagens[0].find("linha 2:"), std::string::npos) << r.mensagens[0];
            EXPECT_NE(r.mensagens[0].find(fmt::format("(campo {})", c.campo)), std::string::npos)
                << r.mensagens[0];
            EXPECT_NE(r.mensagens[0].find(c.motivo), std::string::npos) << r.mensagens[0];
            // The other two lines are imported.
            const auto rs = fw::ExecutarSQL(con_, "SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1", {});
            EXPECT_EQ(rs->Valor(0, 0).AsInt64(), 2);
            con_.ExecuteDirect("DELETE FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
            EXPECT_EQ(Gravado(), inicial);
        }
    }
}

TEST_F(RegrasCamposLctoCtbTest, UTF8InvalidoNaWebRecusaOCorpoInteiro) {
    const auto inicial = Gravado();
    ASSERT_EQ(cliente_.Post("/api/screens/TVornDMLctoCtb/insert").status, 200);
    const auto r = cliente_.Enviar("PUT", "/api/screens/TVornDMLctoCtb/fields/COMPLHIST",
                                   "{\"valor\": \"Venda \xff\xfe\"}");
    EXPECT_EQ(r.status, 400) << r.corpo;
    cliente_.Post("/api/screens/TVornDMLctoCtb/cancel");
    EXPECT_EQ(Gravado(), inicial);
}

TEST_F(RegrasCamposLctoCtbTest, ValoresQueOCampoGuardaSemArredondarPassam) {
    // Trailing zeros lose nothing; a boolean still sets an integer flag a checkbox sends.
    for (const char* valor : {"10,50", "10,500", "1.234,56", "1234567890123,45"}) {
        SCOPED_TRACE(valor);
        LctoRegrasCampos lcto;
        lcto.valor = valor;
        EXPECT_EQ(PelaLinhaDeComando(lcto), "");
    }
    const auto rs = fw::ExecutarSQL(
        con_, "SELECT VALORLCTOCTB FROM LCTOCTB WHERE CODIGOEMPRESA = 1 ORDER BY CHAVELCTOCTB", {});
    ASSERT_EQ(rs->RecordCount(), 4U);
    EXPECT_EQ(rs->Valor(0, 0).AsDecimal().Rescale(2).ToString(), "10.50");
    EXPECT_EQ(rs->Valor(3, 0).AsDecimal().Rescale(2).ToString(), "1234567890123.45");
}

} // namespace
} // namespace vorn
