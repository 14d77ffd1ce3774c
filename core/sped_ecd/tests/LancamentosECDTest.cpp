#include "core/sped_ecd/ImpFabricaECD.h"
#include "core/sped_ecd/ImportadorECD.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "framework/base/Erros.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/ControleMensagem.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Data;
using fw::Decimal;
using fw::Variant;
using fw::teste::PastaTemporaria;

// The establishment's file opening: block I is read only after it.
const std::string kBloco0 =
    "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
    "|0990|2|\n";

// One entry (or cost-centre line) as text: "D 1 / C 2 = 100.00 T7 31/03/2024 IP [compl]".
std::string Descrever(const LctoCtbImportado& l) {
    std::string texto = fmt::format("D {} / C {} = {} T{} {} {} [{}]", l.ContaCtbDeb, l.ContaCtbCred,
                                    l.ValorLctoCtb.ToString(), l.TransCtb, l.DataLctoCtb.ToString(),
                                    l.CodigoOrigLctoCtb, l.ComplHist);
    for (const auto& g : l.Gerenciais)
        texto += fmt::format(" cc{}:{}:{}:{}", g.CodigoCentroCusto, g.NaturLctoCtb, g.ContaCtb,
                             g.ValorLctoGer.ToString());
    return texto;
}

std::string Descrever(const HistoricoImportado& h) {
    return fmt::format("historico {} {}", h.CodigoHistCtb, h.DescrHistCtb);
}

std::string Descrever(const CentroCustoImportado& c) {
    return fmt::format("centro {} {} {} {}", c.CodigoCentroCusto, c.ClassifCentroCusto, c.DescrCentroCusto,
                       c.ApelidoCentroCusto);
}

std::string Descrever(const RelacaoPlanoReferImportada& r) {
    return fmt::format("referencial {} -> {}:{}", r.ContaCtb, r.CodigoPlanoRefer, r.CodigoConta);
}

std::string Descrever(const PlanoAnteriorImportado& p) {
    return fmt::format("anterior {} {} {} {} {} {}", p.ContaCtb, p.Sequencia, p.DescrContaAnterior,
                       p.DataSaldo.ToString(), p.NaturSaldo, p.ValorSaldo.ToString());
}

std::string Descrever(const AtualizacaoHistorico& h) {
    return fmt::format("atualizar {} {}", h.CodigoHistCtb, h.DescrHistCtb);
}

// The company's fiscal year starts in April; its file relates accounts 1.01 -> 10, 2.01 -> 20, 3.01 -> 30.
class LancamentosECDTest : public ::testing::Test {
protected:
    LancamentosECDTest() {
        auto con = banco.Conectar();
        con->ExecuteDirect(
            "INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC) VALUES "
            "(1, '2024-04-01', '2025-03-31')");
        relacao.AddField("COD_CTA", fw::TipoCampo::String, 100);
        relacao.AddField("CONTACTB", fw::TipoCampo::Float);
        relacao.AddField("COD_AGL", fw::TipoCampo::String, 100);
        relacao.AddField("CTA", fw::TipoCampo::String, 100);
        relacao.CreateDataSet();
        for (const auto& [arquivo, conta] : {std::pair{"1.01", 10}, {"2.01", 20}, {"3.01", 30}}) {
            relacao.Append();
            relacao.FieldByName("COD_CTA").SetValue(Variant(arquivo));
            relacao.FieldByName("CONTACTB").SetValue(Variant(conta));
            relacao.Post();
        }
    }

    std::vector<std::string> Importar(const std::string& blocoI, TTipoImpLancamentoECD modo,
                                      bool saldoInicial = false) {
        conexao = banco.Conectar();
        TnConfigImpECD config;
        config.Arquivo = pasta.Criar("ecd.txt", CompletarArquivoECD(kBloco0 + blocoI)).string();
        config.CNPJEstab = "11222333000181";
        config.CodigoEmpresa = 1;
        config.CodigoEstab = 1;
        config.DataInicial = Data(2024, 1, 1);
        config.DataFinal = Data(2024, 12, 31);
        config.ImportarLancamentos = modo;
        config.ImportarSaldoInicial = saldoInicial;
        config.curRelacContas = &relacao;
        config.conexao = conexao.get();
        config.mensagens = &mensagens;
        lotes.clear();
        std::vector<std::string> lidos;
        config.AtualizarHistorico = atualizarHistorico;
        config.CentroCusto = centroCusto;
        config.Planoreferencial = planoReferencial;
        TImportadorECD leitor(config, [&](ListaImportacaoECD& lista) {
            lotes.push_back(lista.size());
            for (const auto& o : lista)
                lidos.push_back(std::visit([](const auto& x) { return Descrever(x); }, o));
        });
        leitor.Importar();
        return lidos;
    }

    fw::teste::BancoTeste banco{fw::teste::comEsquema};
    bool atualizarHistorico = false;
    int centroCusto = -1;
    int planoReferencial = -1;
    std::unique_ptr<fw::Conexao> conexao;
    fw::TnClientDataSet relacao{"curRelacContas"};
    fw::TnControleMensagem mensagens;
    PastaTemporaria pasta;
    std::vector<std::size_t> lotes;
};

// A debit line and the credit line after it of the same value join; any other line stands alone.
TEST_F(LancamentosECDTest, LinhasDeUmaPartidaViramLancamentos) {
    const struct {
        const char* nome;
        std::string linhas;
        std::vector<std::string> esperado;
    } casos[] = {
        {"D100/C100 numa partida",
         "|I200|1|10032024|100,00|N|\n|I250|1.01||100,00|D||1|Aluguel||\n|I250|2.01||100,00|C||1|Aluguel||\n",
         {"D 10 / C 20 = 100.00 T1 10/03/2024 IP [ Aluguel]"}},
        {"D100/C60/C40",
         "|I200|1|10032024|100,00|N|\n|I250|1.01||100,00|D|||||\n|I250|2.01||60,00|C|||||\n"
         "|I250|3.01||40,00|C|||||\n",
         {"D 10 / C 0 = 100.00 T1 10/03/2024 IP [ ]", "D 0 / C 20 = 60.00 T1 10/03/2024 IP [ ]",
          "D 0 / C 30 = 40.00 T1 10/03/2024 IP [ ]"}},
        {"D100/D100/C100",
         "|I200|1|10032024|100,00|N|\n|I250|1.01||100,00|D|||||\n|I250|3.01||100,00|D|||||\n"
         "|I250|2.01||100,00|C|||||\n",
         {"D 10 / C 0 = 100.00 T1 10/03/2024 IP [ ]", "D 30 / C 20 = 100.00 T1 10/03/2024 IP [ ]"}},
        {"encerramento vira ZZ; duas partidas não se juntam",
         "|I200|1|31122024|50,00|E|\n|I250|1.01||50,00|D|||||\n"
         "|I200|2|31122024|50,00|N|\n|I250|2.01||50,00|C|||||\n",
         {"D 10 / C 0 = 50.00 T1 31/12/2024 ZZ [ ]", "D 0 / C 20 = 50.00 T2 31/12/2024 IP [ ]"}},
        {"fora do período não entra, mas consome seu número",
         "|I200|1|31122023|10,00|N|\n|I250|1.01||10,00|D|||||\n|I200|2|02012024|10,00|N|\n"
         "|I250|1.01||10,00|D|||||\n",
         {"D 10 / C 0 = 10.00 T2 02/01/2024 IP [ ]"}},
        {"texto com caracteres especiais vai como está",
         "|I200|1|10032024|1,00|N|\n|I250|1.01||1,00|D|||Nota {1} & 'x'; --!||\n",
         {"D 10 / C 0 = 1.00 T1 10/03/2024 IP [ Nota {1} & 'x'; --!]"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Importar(caso.linhas, TTipoImpLancamentoECD::tecdIndividual), caso.esperado) << caso.nome;
}

// Numbers in use by the company's entries are skipped; the first number is the first vacant one.
TEST_F(LancamentosECDTest, NumerosDeTransacaoLivres) {
    auto con = banco.Conectar();
    for (const int transacao : {1, 2, 4})
        fw::ExecutarSQLDireto(
            *con,
            "INSERT INTO LCTOCTB (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOESTAB, DATALCTOCTB, CONTACTBDEB, "
            "VALORLCTOCTB, TRANSCTB, CODIGOORIGLCTOCTB, TIPOLANCAMENTO) VALUES (1, :pChave, 1, "
            "'2024-02-01', 10, 1, :pTransacao, 'LC', 'LN')",
            {Variant(transacao), Variant(transacao)});
    std::string linhas;
    for (int i = 0; i < 3; ++i)
        linhas += "|I200|x|10032024|1,00|N|\n|I250|1.01||1,00|D|||||\n";
    const auto lidos = Importar(linhas, TTipoImpLancamentoECD::tecdIndividual);
    EXPECT_EQ(lidos, (std::vector<std::string>{"D 10 / C 0 = 1.00 T3 10/03/2024 IP [ ]",
                                               "D 10 / C 0 = 1.00 T5 10/03/2024 IP [ ]",
                                               "D 10 / C 0 = 1.00 T6 10/03/2024 IP [ ]"}));
}

// Opening balances from the first period only, dated the day before the fiscal-year start month; totals
// dated each period's end.
TEST_F(LancamentosECDTest, SaldosETotais) {
    const std::string linhas = "|I150|01012024|31012024|\n"
                               "|I155|1.01||500,00|D|0|100,00|400,00|D|\n"
                               "|I155|2.01||0|C|0|0|0|C|\n"
                               "|I155|9.99||0|D|0|0|0|D|\n"
                               "|I150|01022024|29022024|\n"
                               "|I155|1.01||400,00|D|0|30,00|370,00|D|\n";
    EXPECT_EQ(Importar(linhas, TTipoImpLancamentoECD::tecdTotal, true),
              (std::vector<std::string>{"D 10 / C 0 = 500.00 T0 31/03/2024 IP [Lançamento Saldo Inicial]",
                                        "D 0 / C 10 = 100.00 T0 31/01/2024 IP []",
                                        "D 0 / C 10 = 30.00 T0 29/02/2024 IP []"}));
    // Taking every entry of the file, the totals give none.
    EXPECT_EQ(Importar(linhas, TTipoImpLancamentoECD::tecdIndividual, true),
              (std::vector<std::string>{"D 10 / C 0 = 500.00 T0 31/03/2024 IP [Lançamento Saldo Inicial]"}));
}

// A line of a file account the company does not relate would leave its transaction unbalanced: every such
// line is reported with its number and the run is refused, in either mode.
TEST_F(LancamentosECDTest, ContaSemRelacaoRecusaOArquivo) {
    const struct {
        const char* nome;
        std::string linhas;
        TTipoImpLancamentoECD modo;
        std::vector<std::string> erros;
    } casos[] = {
        {"lançamentos individuais",
         "|I200|1|10032024|50,00|N|\n|I250|1.01||50,00|D|||||\n|I250|9.99||50,00|C|||||\n"
         "|I200|2|10032024|50,00|N|\n|I250|9.98||50,00|D|||||\n|I250|2.01||50,00|C|||||\n",
         TTipoImpLancamentoECD::tecdIndividual,
         {"Erro ao processar I250, linha 5: a conta 9.99 do arquivo não está relacionada a uma conta da "
          "empresa",
          "Erro ao processar I250, linha 7: a conta 9.98 do arquivo não está relacionada a uma conta da "
          "empresa"}},
        {"totais",
         "|I150|01012024|31012024|\n|I155|1.01||0|D|5,00|0|5,00|D|\n|I155|9.99||0|D|0|5,00|5,00|C|\n",
         TTipoImpLancamentoECD::tecdTotal,
         {"Erro ao processar I155, linha 5: a conta 9.99 do arquivo não está relacionada a uma conta da "
          "empresa"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.Limpar();
        EXPECT_THROW(Importar(caso.linhas, caso.modo), fw::ENError);
        const auto texto = mensagens.ParaTexto();
        for (const auto& erro : caso.erros)
            EXPECT_NE(texto.find(erro), std::string::npos) << texto;
        EXPECT_NE(texto.find("Ocorreram erros e alguns registros foram cancelados."), std::string::npos);
        EXPECT_EQ(texto.find("sucesso"), std::string::npos) << texto;
    }
}

// A batch never splits a transaction: it falls before the first line of the next one.
TEST_F(LancamentosECDTest, LotesEntrePartidas) {
    std::string linhas;
    for (int t = 0; t < 60; ++t) {
        linhas += "|I200|x|10032024|3,00|N|\n";
        for (int l = 0; l < 3; ++l)
            linhas += "|I250|1.01||1,00|D|||||\n";
    }
    const auto lidos = Importar(linhas, TTipoImpLancamentoECD::tecdIndividual);
    EXPECT_EQ(lidos.size(), 180u);
    ASSERT_GE(lotes.size(), 2u);
    for (const auto n : lotes)
        EXPECT_EQ(n % 3, 0u) << n;
    EXPECT_EQ(lotes.front(), 102u);
}

// Histories: created under the file's code up to 32767; above it under the first vacant code unless one of
// that description exists; the entry lines get the file's own text in any case.
TEST_F(LancamentosECDTest, Historicos) {
    auto con = banco.Conectar();
    for (const auto& [codigo, descricao] :
         {std::pair{1, "VENDA A VISTA"}, {2, "PAGTO FORNECEDOR"}, {4, "JUROS"}})
        fw::ExecutarSQLDireto(*con, "INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (:c, :d)",
                              {Variant(codigo), Variant(descricao)});
    const std::string linhas = "|I075|32767|  TARIFA BANCARIA  |\n"
                               "|I075|32768|JUROS|\n"
                               "|I075|40000|Nota 'x'; --|\n"
                               "|I075|40001|ALUGUEL|\n"
                               "|I075|40001|ALUGUEL|\n"
                               "|I075|2|Pagto fornecedor|\n"
                               "|I075|1| VENDA A VISTA |\n"
                               "|I200|1|10032024|1,00|N|\n"
                               "|I250|1.01||1,00|D||32768|Lote 9||\n";
    EXPECT_EQ(Importar(linhas, TTipoImpLancamentoECD::tecdIndividual),
              (std::vector<std::string>{"historico 32767 TARIFA BANCARIA", "historico 3 Nota 'x'; --",
                                        "historico 5 ALUGUEL",
                                        "D 10 / C 0 = 1.00 T1 10/03/2024 IP [JUROS Lote 9]"}));
    atualizarHistorico = true;
    const auto atualizado = Importar(linhas, TTipoImpLancamentoECD::tecdTotal);
    EXPECT_EQ(std::count(atualizado.begin(), atualizado.end(), "atualizar 2 Pagto fornecedor"), 1)
        << atualizado.size();
    EXPECT_EQ(std::count_if(atualizado.begin(), atualizado.end(),
                            [](const std::string& t) { return t.starts_with("atualizar 1"); }),
              0);
    // A code that is not a number stops the run.
    EXPECT_THROW(Importar("|I075|A1|X|\n", TTipoImpLancamentoECD::tecdTotal), fw::ENError);
}

// Under cost centre 01, whose last child is 01.009, the file's cost centres become 01.010 and on; a known
// nickname and a repeated code create nothing; the entry lines take the cost centre.
TEST_F(LancamentosECDTest, CentrosDeCusto) {
    auto con = banco.Conectar();
    for (const auto& [codigo, classif, apelido] : {std::tuple{7, "01", ""},
                                                   {8, "01.001", "ADM"},
                                                   {9, "01.009", ""},
                                                   {10, "01.002.005", ""},
                                                   {11, "010", ""}})
        fw::ExecutarSQLDireto(
            *con,
            "INSERT INTO CENTROCUSTO (CODIGOEMPRESA, CODIGOCENTROCUSTO, CLASSIFCENTROCUSTO, "
            "TIPOCENTROCUSTO, DESCRCENTROCUSTO, APELIDOCENTROCUSTO) VALUES (1, :c, :k, 2, 'X', :a)",
            {Variant(codigo), Variant(classif), Variant(apelido)});
    centroCusto = 7;
    const std::string linhas = "|I100|01012024|ADM|Administração|\n"
                               "|I100|01012024|VND|Vendas|\n"
                               "|I100|01012024|VND|Vendas de novo|\n"
                               "|I100|01012024|PRD|Produção|\n"
                               "|I200|1|10032024|5,00|N|\n"
                               "|I250|1.01|VND|5,00|D|||||\n"
                               "|I250|2.01|ADM|5,00|C|||||\n";
    EXPECT_EQ(
        Importar(linhas, TTipoImpLancamentoECD::tecdIndividual),
        (std::vector<std::string>{"centro 13 01.011 Produção PRD", "centro 12 01.010 Vendas VND",
                                  "D 10 / C 20 = 5.00 T1 10/03/2024 IP [ ] cc12:1:10:5.00 cc8:-1:20:5.00"}));
    centroCusto = 99;
    try {
        Importar(linhas, TTipoImpLancamentoECD::tecdIndividual);
        ADD_FAILURE() << "a missing cost centre was taken";
    } catch (const fw::ENError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Erro ao criar registro I100: Classificação pai do Centro de Custo não encontrada!");
    }
}

// A referential account the company relates to none of its accounts gets a relation from each related file
// account that names it; one it already relates to, or an unrelated file account, gives nothing.
TEST_F(LancamentosECDTest, RelacoesReferenciais) {
    auto con = banco.Conectar();
    con->ExecuteDirect(
        "INSERT INTO PLANOREFERENCIAL (CODIGOPLANOREFER, DESCRPLANOREFER) VALUES (4, 'Referencial')");
    con->ExecuteDirect(
        "INSERT INTO PLANOREFERCONTAS (CODIGOPLANOREFER, CODIGOCONTA, CLASSIFCONTAREFER) VALUES "
        "(4, 100, '1.01.01'), (4, 101, '1.01.02')");
    con->ExecuteDirect(
        "INSERT INTO PLANOESPECPLANOREFER (CODIGOEMPRESA, CONTACTB, CODIGOPLANOREFER, CODIGOCONTA) "
        "VALUES (1, 99, 4, 101)");
    const std::string linhas = "|I050|01012024|01|A|4|1.01||CAIXA|\n"
                               "|I051|10||1.01.01|\n"
                               "|I051|10||1.01.02|\n"
                               "|I050|01012024|01|A|4|9.99||SEM RELACAO|\n"
                               "|I051|10||1.01.01|\n"
                               "|I050|01012024|01|A|4|2.01||BANCOS|\n"
                               "|I051|10||1.01.01|\n"
                               "|I051|10||1.01.01|\n"
                               "|I051|10||9.99.99|\n";
    planoReferencial = 4;
    EXPECT_EQ(Importar(linhas, TTipoImpLancamentoECD::tecdTotal),
              (std::vector<std::string>{"referencial 10 -> 4:100", "referencial 20 -> 4:100"}));
    planoReferencial = -1;
    EXPECT_EQ(Importar(linhas, TTipoImpLancamentoECD::tecdTotal), std::vector<std::string>{});
}

// Block I before the file's owner was checked is refused, not read.
TEST_F(LancamentosECDTest, BlocoIAntesDoBloco0) {
    conexao = banco.Conectar();
    TnConfigImpECD config;
    config.Arquivo =
        pasta.Criar("fora.txt", CompletarArquivoECD("|I200|1|10032024|1,00|N|\n" + kBloco0)).string();
    config.CNPJEstab = "11222333000181";
    config.CodigoEmpresa = 1;
    config.ImportarLancamentos = TTipoImpLancamentoECD::tecdIndividual;
    config.conexao = conexao.get();
    config.mensagens = &mensagens;
    try {
        TImportadorECD(config, {}).Importar();
        ADD_FAILURE() << "read";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("antes do encerramento do bloco 0"), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace vorn::ecd
