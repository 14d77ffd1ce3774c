// The demonstration's SPED options and previous chart. The industrial company (3) and the retailer (4) opt
// for the SPED ECD and the FCONT from the first day of the entries' year, as the option caches answer, and
// the others do not; the retailer's last month waits for the transaction numbering. The retailer's
// former-chart ECD of the year before, read by the maintenance with its final balances, proposes for each
// account the retailer opened its year with a balance in the former account of its description, at that
// balance (among the other accounts whose descriptions hold or are held by it); the general cash keeps the
// two former accounts the demonstration stored for it. SQLite and, with VORN_TEST_DB, PostgreSQL.

#include "framework/accounting/TnUtilFCONT.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParam.h"
#include "framework/session/Sessao.h"
#include "framework/session/Usuario.h"
#include "framework/session/tests/ApoioSessao.h"
#include "tests/support/DemoCompletaTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {
namespace {

const std::filesystem::path kPastaModulosDemoSped =
    std::filesystem::path(VORN_PASTA_MODULOS_TESTE).parent_path() / "modulos";

class DemoSpedPlanoAnteriorTest : public ::testing::Test {
protected:
    fw::Conexao& Con() { return sessao_.GetConexao(); }

    // Each row as its columns' texts; `tipos` marks a column "d" for a date, "v" for an amount, else text.
    std::vector<std::string> Linhas(const std::string& sql, std::string_view tipos) {
        const auto rs = fw::ExecutarSQL(Con(), sql);
        std::vector<std::string> r;
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t c = 0; c < rs->QtdColunas(); ++c) {
                const auto& v = rs->Valor(i, c);
                const char tipo = c < tipos.size() ? tipos[c] : 't';
                linha += (c == 0 ? "" : " ") + (v.IsNull()    ? std::string("-")
                                                : tipo == 'd' ? v.AsData().ToString()
                                                : tipo == 'v' ? v.AsDecimal().Rescale(2).ToString()
                                                              : v.AsString());
            }
            r.push_back(linha);
        }
        return r;
    }

    int AnoDosLancamentos(int empresa) {
        return fw::ExecutarSQL(Con(), "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e",
                               {empresa})
            ->Valor(0, 0)
            .AsData()
            .Ano();
    }

    // Members end in reverse: the sessions' modules before the libraries.
    fw::teste::PastaTemporaria pasta_;
    fw::teste::PastaDadosTeste dados_{pasta_.Caminho()};
    fw::BibliotecasModulo bibliotecas_ = fw::CarregarBibliotecas(kPastaModulosDemoSped, "npmVorn");
    fw::teste::BancoDemoTeste banco_{fw::teste::PreparoDemoCompleta(2000)};
    fw::Sessao sessao_{banco_.Conectar()};
    fw::EscopoSessao escopo_{sessao_};
};

TEST_F(DemoSpedPlanoAnteriorTest, OpcoesDasEmpresasEMesSemTransacao) {
    const int ano = AnoDosLancamentos(4);
    for (const auto& [empresa, optante] : std::map<int, bool>{{1, false}, {2, false}, {3, true}, {4, true}}) {
        SCOPED_TRACE(empresa);
        auto& sped = fw::ControleSPEDContabil(sessao_);
        sped.SetCodigoEmpresa(empresa);
        sped.SetDataFinal(fw::Data(ano, 12, 31));
        EXPECT_EQ(sped.GetEhOpSPEDCtb(), optante);
        if (optante) EXPECT_EQ(sped.GetDataOpcao(), fw::Data(ano, 1, 1));
        auto& fcont = fw::UtilFCONT(sessao_);
        fcont.LimparOlds();
        fcont.SetCodigoEmpresa(empresa);
        EXPECT_EQ(fcont.ProcurarOpcao(fw::Data(ano, 6, 30)), optante);
    }
    const auto inicio = fw::Data(ano, 1, 1).ToString();
    const auto fim = fw::Data(ano, 12, 31).ToString();
    EXPECT_EQ(
        Linhas("SELECT O.CODIGOEMPRESA, O.TIPOESCRITURACAO, D.CODIGOESTAB, D.FORMAESCRITURACAO, "
               "D.DATAINIGER, D.DATAFIMGER, D.HOUVEMUDANCAPLANOCONTA, D.NUMORDESCRITDIAGER, "
               "D.NATURESCRITDIAGER FROM OPCAOSPEDCTB O JOIN OPCAOSPEDCTBDET D ON D.CODIGOEMPRESA = "
               "O.CODIGOEMPRESA AND D.DATAOPCAO = O.DATAOPCAO AND D.TIPOESCRITURACAO = "
               "O.TIPOESCRITURACAO ORDER BY O.CODIGOEMPRESA, D.CODIGOESTAB",
               "ttttddttt"),
        (std::vector<std::string>{fmt::format("3 2 1 G {} {} 0 {} Diário Geral", inicio, fim, ano - 2018),
                                  fmt::format("3 2 2 G {} {} 0 {} Diário Geral", inicio, fim, ano - 2018),
                                  fmt::format("4 1 1 G {} {} 1 {} Diário Geral", inicio, fim, ano - 2018)}));
    EXPECT_EQ(
        Linhas("SELECT CODIGOEMPRESA, PERIODOFCONT, FORMATRIBUTACAO, FORMATRIBUTTRIM1, FORMATRIBUTTRIM2, "
               "FORMATRIBUTTRIM3, FORMATRIBUTTRIM4, DATAINICIAL, DATAFINAL FROM OPCAOFCONT ORDER BY "
               "CODIGOEMPRESA",
               "tttttttdd"),
        (std::vector<std::string>{fmt::format("3 2 1 1 1 1 1 {} {}", inicio, fim),
                                  fmt::format("4 1 1 1 0 0 0 {} {}", inicio, fim)}));
    // The numbering numbered the industrial company's year and the retailer's up to its last month, whose
    // entries all wait for it.
    const auto ultimo = fw::ExecutarSQL(Con(), "SELECT MAX(DATALCTOCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = 4")
                            ->Valor(0, 0)
                            .AsData();
    const auto semNumero = [&](int empresa, fw::Data de, fw::Data ate) {
        return fw::ExecutarSQL(Con(),
                               "SELECT COUNT(*) - COUNT(TRANSCTB) FROM LCTOCTB WHERE CODIGOEMPRESA = :e AND "
                               "DATALCTOCTB BETWEEN :i AND :f",
                               {empresa, de, ate})
            ->Valor(0, 0)
            .AsInt64();
    };
    const auto mes = ultimo.PrimeiroDiaMes();
    EXPECT_EQ(semNumero(3, fw::Data(ano, 1, 1), fw::Data(ano, 12, 31)), 0);
    EXPECT_EQ(semNumero(4, fw::Data(ano, 1, 1), mes.AddDias(-1)), 0);
    EXPECT_GT(semNumero(4, mes, ultimo), 10);
}

TEST_F(DemoSpedPlanoAnteriorTest, ArquivoDoPlanoAnteriorPropoeOsSaldosDeAbertura) {
    const auto inicio =
        fw::ExecutarSQL(Con(), "SELECT DATAINICIALEXERC FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 4")
            ->Valor(0, 0)
            .AsData();
    const auto nome = fmt::format("ECD_Plano_Anterior_Bento_Araujo_{}.txt", inicio.Ano() - 1);
    ASSERT_TRUE(std::filesystem::exists(fw::PegarPastaDados() / nome)) << nome;
    // The general cash's two former accounts, stored the day before the fiscal year.
    const auto vespera = inicio.AddDias(-1).ToString();
    EXPECT_EQ(Linhas("SELECT P.DESCRCONTA, A.SEQUENCIA, A.CLASSIFCONTAANTERIOR, A.CONTACTBANTERIOR, "
                     "A.DESCRCONTAANTERIOR, A.DATASALDO, A.NATURSALDO FROM "
                     "PLANOESPECPLANOANTERIOR A JOIN PLANOESPEC P ON P.CODIGOEMPRESA = A.CODIGOEMPRESA AND "
                     "P.CONTACTB = A.CONTACTB WHERE A.CODIGOEMPRESA = 4 ORDER BY A.CONTACTB, A.SEQUENCIA",
                     "tttttdt"),
              (std::vector<std::string>{
                  fmt::format("Caixa Geral 1 1.1.1 1010001 CAIXA GERAL {} 1", vespera),
                  fmt::format("Caixa Geral 2 1.1.1 1010002 CAIXA GERAL - FILIAL CENTRO {} 1", vespera)}));

    auto dm = fw::CriarDMNovo("TVornDPAjustarApelidoPlanoEspec");
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
    p.AplicarTextos({{"pCodigoEmpresa", "4"},
                     {"pCodigoEstab", "1"},
                     {"pCompetencia", ""},
                     {"pTipoProcessamento", "1"},
                     {"pSugerirValores", "2"},
                     {"pArquivo", nome}});
    p.Executar();
    const auto mensagens = p.GetMsgTreeLista().ParaTexto();
    EXPECT_NE(mensagens.find("Contas do arquivo carregadas!"), std::string::npos) << mensagens;
    EXPECT_EQ(mensagens.find("I150"), std::string::npos) << mensagens;
    // Each account's rows: the previous account, its nature and amount, and whether it waits to be saved.
    auto& detalhe = p.Componente<fw::TnClientDataSet>("nClientDataSetDet");
    std::multimap<std::int64_t, std::string> propostas;
    for (detalhe.First(); !detalhe.Eof(); detalhe.Next()) {
        const auto texto = [&](const char* campo) {
            const auto& f = detalhe.FieldByName(campo);
            return f.IsNull() ? std::string("-") : f.AsString();
        };
        propostas.emplace(detalhe.FieldByName("CONTACTB").AsInt64(),
                          fmt::format("{} {} {}{}", texto("NOVADESCRCONTAANTERIOR"), texto("NOVANATURSALDO"),
                                      detalhe.FieldByName("NOVOVALORSALDO").AsDecimal().Rescale(2).ToString(),
                                      texto("TEMALTERACAO") == "1" ? " nova" : ""));
    }
    // Every account with an opening balance is offered its former account at that balance; the general cash
    // its two stored ones, unchanged.
    auto& contas = p.Componente<fw::TnClientDataSet>("nClientDataSet");
    int comSaldo = 0;
    for (contas.First(); !contas.Eof(); contas.Next()) {
        const auto saldo = contas.FieldByName("VALORSALDO").AsDecimal();
        if (saldo.IsZero()) continue;
        ++comSaldo;
        const auto conta = contas.FieldByName("CONTACTB").AsInt64();
        const auto descricao = contas.FieldByName("DESCRCONTA").AsString();
        const auto natureza = contas.FieldByName("NATURSALDO").AsString();
        std::vector<std::string> daConta;
        for (auto [i, fim] = propostas.equal_range(conta); i != fim; ++i)
            daConta.push_back(i->second);
        SCOPED_TRACE(descricao);
        if (descricao == "Caixa Geral") {
            const auto filial = fw::Decimal::FromRaw((saldo * fw::Decimal(100)).ToInt64() * 30 / 100, 2);
            EXPECT_EQ(daConta, (std::vector<std::string>{
                                   fmt::format("CAIXA GERAL 1 {}", (saldo - filial).Rescale(2).ToString()),
                                   fmt::format("CAIXA GERAL - FILIAL CENTRO 1 {}", filial.ToString())}));
            continue;
        }
        const auto esperada =
            fmt::format("{} {} {} nova", fw::MaiusculaBR(descricao), natureza, saldo.Rescale(2).ToString());
        EXPECT_NE(std::ranges::find(daConta, esperada), daConta.end())
            << fmt::format("{}", fmt::join(daConta, "; "));
    }
    EXPECT_GT(comSaldo, 20);
}

// The maintenance's screen opens as the demonstration's office used it: the year before's file, proposed from
// the I155 final balances, which the panel's default refuses for such a file; a user the demonstration did
// not set keeps that default.
TEST_F(DemoSpedPlanoAnteriorTest, TelaAbreComAOpcaoDoArquivoDoEscritorio) {
    const struct {
        std::int64_t usuario;
        const char* sugerir;
        bool comArquivo;
    } casos[] = {{1, "2", true}, {999, "1", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.usuario);
        sessao_.GetUsuario() = fw::Usuario{.codigo = c.usuario, .nome = "demo", .administrador = true};
        auto dm = fw::CriarDMNovo("TVornDPAjustarApelidoPlanoEspec");
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*dm);
        EXPECT_EQ(p.Param("pSugerirValores").GetAsString(), c.sugerir);
        EXPECT_EQ(p.Param("pArquivo").GetAsString().starts_with("ECD_Plano_Anterior_"), c.comArquivo)
            << p.Param("pArquivo").GetAsString();
        if (!c.comArquivo) continue;
        p.Executar();
        const auto mensagens = p.GetMsgTreeLista().ParaTexto();
        EXPECT_NE(mensagens.find("Contas do arquivo carregadas!"), std::string::npos) << mensagens;
    }
}

} // namespace
} // namespace vorn
