// The wizard's ECD import over a real database (SQLite, or PostgreSQL with VORN_TEST_DB) and the build's
// module libraries: the file's chart tree, the masks from the file, the support functions, both chart roads
// of the partial import, the relation saving, the accounts under synthetic accounts, and the wizard end to
// end with its trial balance and its close question.

#include "core/sped_ecd/GeradorArquivoECD.h"
#include "core/sped_ecd/VornDPImportacaoECDRelacConta_U.h"
#include "core/sped_ecd/VornDPImportacaoECDResult_U.h"
#include "core/sped_ecd/VornImportacaoECDFuncoes_U.h"
#include "core/sped_ecd/VornImportacaoECDGerarMascara_U.h"
#include "core/sped_ecd/VornImportacaoECDInterfaces_U.h"
#include "core/sped_ecd/VornImportacaoECD_U.h"
#include "core/sped_ecd/tests/ArquivoCompletoECD.h"

#include "framework/accounting/DemoPlanoContas.h"
#include "framework/base/Decimal.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/BibliotecasModulo.h"
#include "framework/dm/ControleWizardAvulso.h"
#include "framework/dm/IWizard.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMPowerParamWizard.h"
#include "framework/dm/TnUtilRequestTemp.h"
#include "framework/messages/Dialogos.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "tests/support/BancoTeste.h"
#include "tests/support/DemoTeste.h"
#include "tests/support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::ecd {
namespace {

using fw::Variant;

// The wizard's shared parameters, as a step sees them.
using ControleTesteECD = fw::ControleWizardAvulso;

std::string ArquivoTesteECD(const std::vector<std::string>& linhasBlocoI) {
    std::string texto = "|0000|LECD|01012024|31122024|EMPRESA LTDA|11222333000181|SP|1|3550308||0|0|1|0|\n"
                        "|0990|2|\n";
    for (const auto& l : linhasBlocoI)
        texto += l + "\n";
    return CompletarArquivoECD(texto);
}

std::string I050(const char* ind, int nivel, const std::string& conta, const std::string& sup,
                 const std::string& nome) {
    return fmt::format("|I050|01012024|01|{}|{}|{}|{}|{}|", ind, nivel, conta, sup, nome);
}

// The file's chart: Ativo, PASSIVO and Resultado, the superior of 1.1.01.0001 after it, an account whose
// superior is missing, two I052 on one account, a name with quotes and ";".
const std::vector<std::string> kPlanoTesteECD{
    I050("A", 4, "1.1.01.0001", "1.1.01", "CAIXA 'GERAL'; --"),
    "|I052||AGL1|",
    "|I052||AGL2|",
    I050("S", 1, "1", "", "Ativo"),
    I050("S", 2, "1.1", "1", "CIRCULANTE"),
    I050("S", 3, "1.1.01", "1.1", "DISPONIVEL"),
    I050("A", 4, "1.1.01.0002", "1.1.01", "BANCOS"),
    I050("S", 1, "2", "", "PASSIVO"),
    I050("A", 2, "2.01", "2", "FORNECEDORES"),
    I050("S", 1, "3", "", "Resultado"),
    I050("A", 2, "3.01", "3", "RECEITAS"),
    I050("A", 2, "9.99", "9", "SEM SUPERIOR"),
};

class ImportacaoECDWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* t : {"CFGEMPRESACTB", "CFGPLANOESPEC", "PLANOESPEC"})
            con.ExecuteDirect(fmt::format("DELETE FROM {} WHERE CODIGOEMPRESA = 1", t));
        con.ExecuteDirect("INSERT INTO CFGEMPRESACTB (CODIGOEMPRESA, DATAINICIALEXERC, DATAFINALEXERC, "
                          "UTILCENTROCUSTO) VALUES (1, '2024-01-01', '2024-12-31', '0')");
        con.ExecuteDirect("UPDATE ESTAB SET INSCRFEDERAL = '11.222.333/0001-81' WHERE CODIGOEMPRESA = 1 AND "
                          "CODIGOESTAB = 1");
        if (con.ExecuteQuery("SELECT 1 FROM HISTORICOCTB WHERE CODIGOHISTCTB = 0")->RecordCount() == 0)
            con.ExecuteDirect("INSERT INTO HISTORICOCTB (CODIGOHISTCTB, DESCRHISTCTB) VALUES (0, 'Geral')");
        fw::Merge(con, "GRUPESSOA", {"CODIGOGRUPESSOA"},
                  {{"CODIGOGRUPESSOA", 1},
                   {"DESCRGRUPESSOA", "Padrão"},
                   {"INTCONTACLIINI", 100000},
                   {"INTCONTACLIFIM", 199999},
                   {"INTCONTAFORINI", 200000},
                   {"INTCONTAFORFIM", 299999}});
        auto dialogos = std::make_unique<fw::DialogosRoteirizados>();
        dialogos_ = dialogos.get();
        sessao.SetDialogos(std::move(dialogos));
    }

    void Parametros(fw::IWizardControl& c, const std::string& arquivo, const std::string& planoEspec = "1") {
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"pCodigoEmpresa", "1"},
                 {"pCodigoEstab", "1"},
                 {"pDataInicial", "01/01/2024"},
                 {"pDataFinal", "31/12/2024"},
                 {"pImportarLctos", "1"},
                 {"pImplantarSaldos", "0"},
                 {"pAtualizarCadastroHist", "0"},
                 {"pImportarDadosPlanoAnterior", "2"},
                 {"pImportarPlanoEspec", planoEspec},
                 {"pCodigoPadrao", planoEspec == "1" ? "-1" : "7"},
                 {"pDefinirMascara", "0"},
                 {"pCaminhoArquivo", arquivo}})
            c.SetParametro(k, v);
    }

    std::shared_ptr<IImportacaoECD> Parcial(fw::IWizardControl& c) {
        auto importacao = ImportacaoECDFactory()->ImportacaoParcial(c);
        importacao->WizardControl(c).CriarDataSet().Executar();
        return importacao;
    }

    std::vector<std::string> Linhas(std::string_view sql, const fw::Valores& v = {}) {
        std::vector<std::string> r;
        const auto rs = con.ExecuteQuery(sql, v);
        for (std::size_t i = 0; i < rs->RecordCount(); ++i) {
            std::string linha;
            for (std::size_t j = 0; j < rs->QtdColunas(); ++j)
                linha += (j ? " " : "") +
                         (rs->Valor(i, j).IsNull() ? std::string("-") : rs->Valor(i, j).AsString());
            r.push_back(linha);
        }
        return r;
    }

    std::int64_t Contar(std::string_view sql, const fw::Valores& v = {}) {
        return con.ExecuteQuery(sql, v)->Valor(0, 0).AsInt64();
    }

    void Conta(int conta, int tipo, const std::string& classif, const std::string& descr = "Conta") {
        fw::Merge(con, "PLANOESPEC", {"CODIGOEMPRESA", "CONTACTB"},
                  {{"CODIGOEMPRESA", 1},
                   {"CONTACTB", conta},
                   {"TIPOCONTA", tipo},
                   {"CLASSIFCONTA", classif},
                   {"DESCRCONTA", descr},
                   {"NATURSALDO", 1},
                   {"CONTAIMOB", "0"},
                   {"TIPOCONTROLECONTABIL", "LN"}});
    }

    void Configuracao(const std::string& mascara) {
        std::string colunas = "CODIGOEMPRESA, CODIGOGRUPESSOA", valores = "1, 1";
        for (int n = 1; n <= 9; ++n) {
            colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
            valores +=
                fmt::format(", '{}', {}, {}", mascara, n % 2 == 1 ? 1 : -1, fw::demo::TipoGrupoDemo(n));
        }
        con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOESPEC ({}) VALUES ({})", colunas, valores));
    }

    fw::BibliotecasModulo bibliotecas{fw::CarregarBibliotecas(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "lib" / "modulos",
        "npmVorn")};
    fw::teste::BancoTeste banco{fw::teste::comEsquema, fw::teste::PreparoDemoIrmaos()};
    fw::Sessao sessao{banco.Conectar()};
    fw::EscopoSessao escopo{sessao};
    fw::Conexao& con = sessao.GetConexao();
    fw::DialogosRoteirizados* dialogos_ = nullptr;
    fw::teste::PastaTemporaria pasta;
};

// ---- The file's chart tree ----

TEST(ArvoreContasECDTest, OrdemEmProfundidadeQualquerQueSejaAOrdemDoArquivo) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<std::string, std::string>> contas;
        std::vector<int> ordem; // per account in file order; -1: out of the tree
    };
    const std::vector<Caso> casos{
        {"C, B, A", {{"C", "B"}, {"B", "A"}, {"A", ""}}, {2, 1, 0}},
        {"superior later in the file", {{"11", "1"}, {"1", ""}, {"12", "1"}}, {1, 0, 2}},
        {"superior missing", {{"1", ""}, {"99.1", "99"}, {"1.1", "1"}}, {0, -1, 1}},
        {"loop of superiors", {{"X", "Y"}, {"Y", "X"}, {"R", ""}}, {-1, -1, 0}},
        {"two roots, children in file order",
         {{"2", ""}, {"1", ""}, {"1.2", "1"}, {"1.1", "1"}},
         {0, 1, 2, 3}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::vector<ArvoreContasECD::Conta> contas;
        for (std::size_t i = 0; i < caso.contas.size(); ++i)
            contas.push_back(
                {caso.contas[i].first, caso.contas[i].second, fw::Bookmark{static_cast<fw::LinhaId>(i)}});
        const ArvoreContasECD arvore(contas);
        std::vector<int> ordem(contas.size(), -1);
        int n = 0;
        for (const auto& linha : arvore.LinhasEmOrdem())
            ordem[linha.linha] = n++;
        EXPECT_EQ(ordem, caso.ordem);
    }
}

// ---- Support functions ----

TEST(ImpECDFuncoesTest, FormatarClassificacao) {
    TnImpECDFuncoes::Mascaras m;
    m.fill("9.9.99.999");
    m[1] = "9.9.99";
    for (const auto& [pai, esperado] :
         std::vector<std::pair<std::string, std::string>>{{"2.1", "2.1.01"},
                                                          {"2.1.01", "2.1.01.01"},
                                                          {"1.1.01", "1.1.01.001"},
                                                          {"1.1.01.001", "1.1.01.001.01"}})
        EXPECT_EQ(TnImpECDFuncoes::FormatarClassificacao(pai, m), esperado) << pai;
    EXPECT_THROW(TnImpECDFuncoes::FormatarClassificacao("0.1", m), fw::ENError);
    EXPECT_THROW(TnImpECDFuncoes::FormatarClassificacao("1.1", TnImpECDFuncoes::Mascaras{}), fw::ENError);
}

TEST(GerarMascaraECDTest, MascarasDoArquivo) {
    const fw::teste::PastaTemporaria pasta;
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        const char* registro;
        const char* ativoPassivo;
        const char* demais;
    };
    const std::vector<Caso> casos{
        {"example file",
         {I050("S", 1, "1", "", "ATIVO"), I050("A", 4, "1.1.01.0001", "1.1.01", "CAIXA"),
          I050("S", 1, "2", "", " Passivo"), I050("A", 3, "3.01.001", "3.01", "RECEITA"),
          I050("A", 3, "1.1.1", "1.1", "OUTRA")},
         "0",
         "9.9.99.9999",
         "9.99.999"},
        {"codes without a dot",
         {I050("S", 1, "1", "", "ATIVO"), I050("A", 2, "10101", "1", "CAIXA")},
         "0",
         kMascaraPadraoECD,
         kMascaraPadraoECD},
        {"no ATIVO nor PASSIVO: groups 1 and 2",
         {I050("A", 3, "2.1.1", "2.1", "X"), I050("A", 2, "5.01", "5", "Y")},
         "0",
         "9.9.9",
         "9.99"},
        {"I052 chosen, none in the file",
         {I050("A", 3, "1.1.1", "1.1", "X")},
         "1",
         kMascaraPadraoECD,
         kMascaraPadraoECD},
        {"I052 chosen",
         {I050("A", 3, "1.1.1", "1.1", "X"), "|I052||1.01.001|", "|I052|CC|4.1|"},
         "1",
         "9.99.999",
         "9.9"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto arquivo = pasta.Criar("m.txt", ArquivoTesteECD(caso.linhas));
        const auto m = ImportacaoECDFactory()
                           ->GerarMascara()
                           ->ArquivoECD(arquivo)
                           .RegistroParaMascara(caso.registro)
                           .Gerar();
        EXPECT_EQ(m.MascaraAtivoPassivo, caso.ativoPassivo);
        EXPECT_EQ(m.MascaraDemaisGrupos, caso.demais);
    }
}

TEST_F(ImportacaoECDWizardTest, ProximaContaSemGrupoPessoaEMovimentacao) {
    con.ExecuteDirect(
        "UPDATE GRUPESSOA SET INTCONTACLIINI = 100, INTCONTACLIFIM = 199, INTCONTAFORINI = 200, "
        "INTCONTAFORFIM = 299 WHERE CODIGOGRUPESSOA = 1");
    EXPECT_EQ(TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, 1), 1) << "no chart";
    Configuracao("9.9.99");
    for (int conta : {50, 150, 250})
        Conta(conta, 2, fmt::format("1.1.{}", conta));
    EXPECT_EQ(TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, 1), 51);
    Conta(300, 2, "1.1.300");
    EXPECT_EQ(TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, 1), 301);
    con.ExecuteDirect("UPDATE CFGPLANOESPEC SET CODIGOGRUPESSOA = 99 WHERE CODIGOEMPRESA = 1");
    EXPECT_EQ(TnImpECDFuncoes::ProximaContaSemGrupoPessoa(con, 1), 1) << "a group that does not exist";

    // Entries without a chart are movement: deleting the chart would take them along.
    con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1");
    EXPECT_FALSE(TnImpECDFuncoes::PossuiMovimentacao(con, 1));
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 1, 1)");
    EXPECT_TRUE(TnImpECDFuncoes::PossuiMovimentacao(con, 1));
}

// ---- The partial import ----

TEST_F(ImportacaoECDWizardTest, PlanoDaEmpresaCriadoDoArquivo) {
    const auto arquivo = pasta.Criar("ecd.txt", ArquivoTesteECD(kPlanoTesteECD)).string();
    ControleTesteECD c;
    Parametros(c, arquivo);
    auto importacao = Parcial(c);
    auto& ds = importacao->DataSet();
    const auto inteiro = [&](const char* campo) {
        return ds.FieldByName(campo).IsNull() ? std::string("-")
                                              : std::to_string(ds.FieldByName(campo).AsInt64());
    };
    std::vector<std::string> linhas;
    for (ds.First(); !ds.Eof(); ds.Next())
        linhas.push_back(
            fmt::format("{} {} {} [{}] {} {} {} {}", inteiro("Ordem"), ds.FieldByName("Cod_Cta").AsString(),
                        ds.FieldByName("Ind_Cta").AsString(), ds.FieldByName("Classificacao").AsString(),
                        inteiro("NaturezaConta"), inteiro("Operacao"), inteiro("ContaCtb"),
                        ds.FieldByName("Cod_Agl").AsString()));
    // The superiors of 1.1.01.0001 come after its I052 lines: they get no code of it.
    EXPECT_EQ(linhas, (std::vector<std::string>{
                          "- 9.99 2 [] - 2 - ",
                          "0 1 1 [1] 1 1 1 ",
                          "1 1.1 1 [1.1] 1 1 2 ",
                          "2 1.1.01 1 [1.1.01] 1 1 3 ",
                          "3 1.1.01.0001 2 [1.1.01.0001] 1 1 4 AGL1",
                          "4 1.1.01.0002 2 [1.1.01.0002] 1 1 5 ",
                          "5 2 1 [2] -1 1 6 ",
                          "6 2.01 2 [2.1] -1 1 7 ",
                          "7 3 1 [3] 1 1 8 ",
                          "8 3.01 2 [3.01] 1 1 9 ",
                      }));
    EXPECT_EQ(c.GetParametro("GravouPlanoEspec"), "Sim");
    EXPECT_EQ(Linhas("SELECT CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO FROM PLANOESPEC WHERE "
                     "CODIGOEMPRESA = 1 AND CONTACTB IN (2, 4, 7) ORDER BY CONTACTB"),
              (std::vector<std::string>{"2 1 1.1 CIRCULANTE 1", "4 2 1.1.01.0001 CAIXA 'GERAL'; -- 1",
                                        "7 2 2.1 FORNECEDORES -1"}));
    EXPECT_EQ(Linhas("SELECT MASCGRUPO1, MASCGRUPO3, NATURGRUPO2, TIPOGRUPO3 FROM CFGPLANOESPEC WHERE "
                     "CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"9.9.99.9999 9.99 -1 3"}));

    // Run again in the same wizard: the chart is replaced after the question, one stored dataset.
    const auto id = c.GetParametro("idrequest");
    ASSERT_FALSE(id.empty());
    dialogos_->Responder("ImportacaoECDExcluirPlano", 1);
    EXPECT_THROW(Parcial(c), fw::EAbort) << "\"Não\" keeps the chart";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 9);
    con.ExecuteDirect("UPDATE PLANOESPEC SET DESCRCONTA = 'Antiga' WHERE CODIGOEMPRESA = 1");
    dialogos_->Responder("ImportacaoECDExcluirPlano", 0);
    Parcial(c);
    EXPECT_EQ(c.GetParametro("idrequest"), id);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REQUESTTEMP WHERE IDREQUEST = :i", {Variant(std::stoll(id))}), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND DESCRCONTA <> 'Antiga'"), 9)
        << "the old chart replaced";
}

TEST_F(ImportacaoECDWizardTest, PlanoDaEmpresaRecusadoSemMudarNada) {
    struct Caso {
        const char* nome;
        std::vector<std::string> linhas;
        const char* registro;
    };
    std::vector<std::string> dezGrupos;
    for (int g = 1; g <= 10; ++g)
        dezGrupos.push_back(I050("S", 1, fmt::format("{}", g + 2), "", fmt::format("GRUPO {}", g)));
    const std::vector<Caso> casos{
        {"a tenth group", dezGrupos, "I050"},
        {"a level past the mask 9.9.99",
         {I050("S", 1, "1", "", "ATIVO"), I050("S", 2, "1.1", "1", "C"), I050("A", 3, "1.1.02", "1.1", "A"),
          I050("S", 3, "1.1.01", "1.1", "D"), I050("A", 4, "Z1", "1.1.01", "FUNDO")},
         "I050"},
    };
    Configuracao("9.9");
    Conta(1, 1, "1", "Antiga");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto arquivo = pasta.Criar("ruim.txt", ArquivoTesteECD(caso.linhas)).string();
        ControleTesteECD c;
        Parametros(c, arquivo);
        try {
            Parcial(c);
            ADD_FAILURE() << "accepted";
        } catch (const fw::ENError& e) {
            EXPECT_NE(
                std::string(e.what()).find(fmt::format("registros {}, para padronização", caso.registro)),
                std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find("\"Definir máscara\""), std::string::npos);
        }
        EXPECT_EQ(Linhas("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"),
                  (std::vector<std::string>{"1 Antiga"}));
        EXPECT_EQ(Linhas("SELECT MASCGRUPO1 FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"),
                  (std::vector<std::string>{"9.9"}));
        EXPECT_FALSE(c.TemParametro("idrequest"));
        EXPECT_FALSE(c.TemParametro("GravouPlanoEspec"));
    }
}

TEST_F(ImportacaoECDWizardTest, EmpresaComMovimentacaoMantemOPlano) {
    const auto arquivo = pasta.Criar("ecd.txt", ArquivoTesteECD(kPlanoTesteECD)).string();
    Configuracao("9.9");
    Conta(1, 1, "1", "Antiga");
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 7 WHERE CODIGOEMPRESA = 1");
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 1, 1)");
    {
        ControleTesteECD c;
        Parametros(c, arquivo);
        Parcial(c);
        EXPECT_EQ(c.GetParametro("PossuiMovimentacaoPlanoEspec"), "Sim");
        EXPECT_FALSE(c.TemParametro("GravouPlanoEspec"));
        EXPECT_TRUE(c.TemParametro("idrequest"));
    }
    // Standard chart: another one configured, or a company chart of its own.
    for (const auto& [padrao, mensagem] : std::vector<std::pair<const char*, std::string>>{
             {"8", "O Código Padrão Informado, difere do plano já utilizado na empresa. Código padrão 7. "
                   "Favor verifique."},
             {nullptr,
              "Não é possível importar com Código Padrão pois a Empresa utiliza Plano Específico. Favor "
              "verifique."}}) {
        if (!padrao)
            con.ExecuteDirect("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = NULL WHERE CODIGOEMPRESA = 1");
        ControleTesteECD c;
        Parametros(c, arquivo, "0");
        c.SetParametro("pCodigoPadrao", padrao ? padrao : "8");
        try {
            Parcial(c);
            ADD_FAILURE() << "accepted";
        } catch (const fw::ENError& e) {
            EXPECT_EQ(e.what(), mensagem);
        }
    }
    // The standard chart already configured and a chart present: nothing changes.
    con.ExecuteDirect("UPDATE CFGEMPRESACTB SET CODIGOPADRAO = 7 WHERE CODIGOEMPRESA = 1");
    ControleTesteECD c;
    Parametros(c, arquivo, "0");
    auto importacao = Parcial(c);
    EXPECT_EQ(Linhas("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"1 Antiga"}));
    auto& ds = importacao->DataSet();
    ds.First();
    EXPECT_EQ(ds.FieldByName("Operacao").AsInteger(), 2);
    EXPECT_TRUE(ds.FieldByName("ContaCtb").IsNull());
}

TEST_F(ImportacaoECDWizardTest, FalhaDepoisDaExclusaoDeixaOPlanoComoEstava) {
    const auto arquivo = pasta.Criar("ecd.txt", ArquivoTesteECD(kPlanoTesteECD)).string();
    Configuracao("9.9");
    Conta(1, 1, "1", "Antiga");
    // The new configuration names person group 1, which no longer exists: refused after the deletion.
    con.ExecuteDirect("DELETE FROM GRUPESSOA WHERE CODIGOGRUPESSOA = 1");
    ControleTesteECD c;
    Parametros(c, arquivo);
    dialogos_->Responder("ImportacaoECDExcluirPlano", 0);
    try {
        Parcial(c);
        ADD_FAILURE() << "accepted";
    } catch (const fw::ENError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("Erro ao inserir a configuração do plano específico: "))
            << e.what();
    }
    EXPECT_EQ(Linhas("SELECT CONTACTB, DESCRCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"1 Antiga"}));
    EXPECT_EQ(Linhas("SELECT MASCGRUPO1, CODIGOGRUPESSOA FROM CFGPLANOESPEC WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"9.9 1"}));
    EXPECT_FALSE(c.TemParametro("GravouPlanoEspec"));
    EXPECT_FALSE(c.TemParametro("idrequest"));
}

TEST_F(ImportacaoECDWizardTest, PlanoPadraoAdotado) {
    const auto arquivo = pasta.Criar("ecd.txt", ArquivoTesteECD(kPlanoTesteECD)).string();
    Configuracao("9.9");
    Conta(1, 1, "1", "Antiga");
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL, MASCGRUPO1, "
        "MASCGRUPO2) VALUES (7, 'Padrão', 1, 5000, '9.9.99', '9.9.99')");
    for (const auto& [conta, tipo, classif, descr] :
         {std::tuple{1000, 1, "1", "ATIVO"}, std::tuple{1100, 1, "1.1", "CIRCULANTE"},
          std::tuple{1101, 2, "1.1.01", "CAIXA"}})
        con.ExecuteDirect(
            "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "TIPOCONTACALC, NATURSALDO) VALUES (7, :c, :t, :cl, :d, 1, 1)",
            {Variant(conta), Variant(tipo), Variant(classif), Variant(descr)});
    ControleTesteECD c;
    Parametros(c, arquivo, "0");
    dialogos_->Responder("ImportacaoECDExcluirPlano", 0);
    auto importacao = Parcial(c);
    EXPECT_EQ(Linhas("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"7"}));
    EXPECT_EQ(
        Linhas("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 ORDER BY CONTACTB"),
        (std::vector<std::string>{"1000 1", "1100 1.1", "1101 1.1.01"}));
    auto& ds = importacao->DataSet();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        EXPECT_EQ(ds.FieldByName("Operacao").AsInteger(), 2);
        EXPECT_TRUE(ds.FieldByName("ContaCtb").IsNull());
    }
    EXPECT_FALSE(c.TemParametro("GravouPlanoEspec"));
}

// ---- Relation saving and accounts under synthetic accounts ----

class RelacionamentoECDTest : public ImportacaoECDWizardTest {
protected:
    // Working rows: synthetic "1", analytic "A1" and "A2" under it, related to `contas`.
    std::unique_ptr<fw::TnClientDataSet> Linhas3(double a1, double a2, const std::string& padrao) {
        auto ds = std::make_unique<fw::TnClientDataSet>();
        ImportacaoECDFactory()->DataSetECD(*ds)->CriarCampos();
        ds->CreateDataSet();
        int ordem = 0;
        for (const auto& [codigo, ind, conta] : std::vector<std::tuple<std::string, std::string, double>>{
                 {"1", "1", 0}, {"A1 'x'; --", "2", a1}, {"A2", "2", a2}}) {
            ds->Append();
            ds->FieldByName("CodigoEmpresa").SetValue(Variant(1));
            ds->FieldByName("CodigoEstab").SetValue(Variant(1));
            ds->FieldByName("Ordem").SetValue(Variant(ordem++));
            ds->FieldByName("Cod_Cta").SetValue(Variant(codigo));
            ds->FieldByName("Cod_Cta_Sup").SetValue(Variant(codigo == "1" ? "" : "1"));
            ds->FieldByName("Ind_Cta").SetValue(Variant(ind));
            ds->FieldByName("Cta").SetValue(Variant("CONTA " + codigo));
            if (conta != 0) ds->FieldByName("ContaCtb").SetValue(Variant(conta));
            ds->FieldByName("Operacao").SetValue(Variant(conta != 0 ? 1 : 2));
            ds->FieldByName("CodigoPadrao").SetValue(Variant(padrao));
            ds->Post();
        }
        return ds;
    }
};

TEST_F(RelacionamentoECDTest, GravarEValidar) {
    Configuracao("9.9.99.999");
    Conta(10, 1, "1.1.01");
    Conta(11, 2, "1.1.01.001");
    ControleTesteECD c;
    auto ds = Linhas3(11, 0, "-1");
    auto servico = ImportacaoECDFactory()->RelacionamentoPlano();
    servico->DataSet(*ds).WizardControl(c).Gravar();
    EXPECT_THROW(servico->Validar(), fw::ENError) << "A2 has no account";
    EXPECT_EQ(
        Linhas(
            "SELECT CONTACTBARQUIVO, CONTACTBESPEC, CODIGOPADRAO FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1"),
        (std::vector<std::string>{"A1 'x'; -- 11 -1"}));
    std::vector<std::string> estilos;
    for (ds->First(); !ds->Eof(); ds->Next())
        estilos.push_back(ds->FieldByName("ControleStyle").AsString());
    EXPECT_EQ(estilos, (std::vector<std::string>{"", "2", "0"})) << "synthetic rows are never marked";

    // An account of another company's chart (or none) is refused and nothing is written.
    auto outra = Linhas3(11, 999, "-1");
    EXPECT_THROW(ImportacaoECDFactory()->RelacionamentoPlano()->DataSet(*outra).WizardControl(c).Gravar(),
                 fw::ENError);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1"), 1);
}

TEST_F(RelacionamentoECDTest, ContasSobSinteticasForaDasFaixas) {
    struct Caso {
        const char* nome;
        const char* planoEspec;
        long long cliIni, cliFim, forIni, forFim, contaFinal;
        std::vector<std::string> esperado;
    };
    const std::vector<Caso> casos{
        {"client range", "0", 1000, 1999, 0, 0, 1000, {"2000 1.1.01.010", "2001 1.1.01.011"}},
        {"client then supplier range",
         "0",
         1000,
         1999,
         2000,
         2999,
         1000,
         {"3000 1.1.01.010", "3001 1.1.01.011"}},
        {"supplier range below the client range",
         "0",
         1000,
         1999,
         500,
         999,
         500,
         {"2000 1.1.01.010", "2001 1.1.01.011"}},
        {"company chart, within the supplier range",
         "1",
         100000,
         199999,
         12,
         20,
         0,
         {"21 1.1.01.010", "22 1.1.01.011"}},
    };
    Configuracao("9.9.99.999");
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES "
        "(7, 'Padrão', 1, 1000)");
    Conta(10, 1, "1.1.01");
    // The new accounts follow the synthetic's largest child, one classification each.
    Conta(11, 2, "1.1.01.009");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        con.ExecuteDirect("DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB > 11");
        con.ExecuteDirect("DELETE FROM RELACPLANOECD");
        con.ExecuteDirect(
            "UPDATE GRUPESSOA SET INTCONTACLIINI = :a, INTCONTACLIFIM = :b, INTCONTAFORINI = :c, "
            "INTCONTAFORFIM = :d WHERE CODIGOGRUPESSOA = 1",
            {Variant(caso.cliIni), Variant(caso.cliFim), Variant(caso.forIni), Variant(caso.forFim)});
        con.ExecuteDirect("UPDATE CFGPLANOPADRAO SET CONTAFINAL = :f WHERE CODIGOPADRAO = 7",
                          {Variant(caso.contaFinal)});
        ControleTesteECD c;
        c.SetParametro("pImportarPlanoEspec", caso.planoEspec);
        const std::string padrao = std::string(caso.planoEspec) == "1" ? "-1" : "7";
        c.SetParametro("pCodigoPadrao", padrao);
        auto ds = Linhas3(10, 10, padrao);
        ImportacaoECDFactory()->RelacionamentoPlano()->DataSet(*ds).WizardControl(c).Gravar();
        ImportacaoECDFactory()->RelacionamentoContaSintetica(c)->WizardControl(c).DataSet(*ds).Executar();
        EXPECT_EQ(
            Linhas("SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB > 11 "
                   "ORDER BY CONTACTB"),
            caso.esperado);
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB > 11 AND "
                         "NATURSALDO = 1"),
                  2)
            << "the group's nature";
        EXPECT_EQ(
            Linhas("SELECT CONTACTBARQUIVO, CONTACTBESPEC FROM RELACPLANOECD ORDER BY CONTACTBARQUIVO"),
            (std::vector<std::string>{"A1 'x'; -- " + caso.esperado[0].substr(0, caso.esperado[0].find(' ')),
                                      "A2 " + caso.esperado[1].substr(0, caso.esperado[1].find(' '))}));
        ds->Locate("Cod_Cta", {Variant("A2")});
        EXPECT_EQ(ds->FieldByName("ContaCtb").AsString(),
                  caso.esperado[1].substr(0, caso.esperado[1].find(' ')));
    }
}

TEST_F(RelacionamentoECDTest, FalhaDeixaAsLinhasComoEstavam) {
    Configuracao("9.9.99.999");
    con.ExecuteDirect("UPDATE CFGPLANOESPEC SET MASCGRUPO2 = '' WHERE CODIGOEMPRESA = 1");
    Conta(10, 1, "1.1.01");
    Conta(20, 1, "2.1");
    ControleTesteECD c;
    c.SetParametro("pImportarPlanoEspec", "1");
    c.SetParametro("pCodigoPadrao", "-1");
    // The first row would get its account; the second one's group has no mask.
    auto ds = Linhas3(10, 20, "-1");
    EXPECT_THROW(
        ImportacaoECDFactory()->RelacionamentoContaSintetica(c)->WizardControl(c).DataSet(*ds).Executar(),
        fw::ENError);
    std::vector<std::int64_t> contas;
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName("Ind_Cta").AsString() == "2")
            contas.push_back(ds->FieldByName("ContaCtb").AsInt64());
    EXPECT_EQ(contas, (std::vector<std::int64_t>{10, 20}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 2);
}

// ---- The working dataset and the stored relations ----

TEST(DataSetECDTest, OsDezesseteCamposEOsSomenteLeitura) {
    using fw::TipoCampo;
    const auto tipo = [](TipoCampo t) {
        return t == TipoCampo::Integer ? "inteiro" : t == TipoCampo::Float ? "número" : "texto";
    };
    const std::vector<std::string> esperados{"CodigoEmpresa inteiro 0",   "CodigoEstab inteiro 0",
                                             "Ordem inteiro 0",           "Nivel número 0",
                                             "Cod_Cta texto 100",         "Cod_Cta_Sup texto 100",
                                             "Ind_Cta texto 1",           "Cta texto 100",
                                             "Classificacao texto 30",    "NaturezaConta inteiro 0",
                                             "ContaCtb número 0",         "Operacao inteiro 0",
                                             "Cod_Agl texto 50",          "ControleStyle inteiro 0",
                                             "ContaCtbOriginal número 0", "CodigoPadrao número 0",
                                             "GravouPlanoEspec inteiro 0"};
    // A dataset that had other fields keeps exactly these.
    fw::TnClientDataSet ds;
    ds.AddField("Outro", TipoCampo::String, 10);
    ds.CreateDataSet();
    ImportacaoECDFactory()->DataSetECD(ds)->CriarCampos();
    ds.CreateDataSet();
    std::vector<std::string> campos;
    for (const auto& f : ds.Fields())
        campos.push_back(fmt::format("{} {} {}", f.Nome(), tipo(f.Tipo()), f.Tamanho()));
    EXPECT_EQ(campos, esperados);

    const std::string somenteLeitura =
        "CodigoEmpresa;CodigoEstab;Ordem;Nivel;Cod_Cta;Cod_Cta_Sup;Ind_Cta;Cta;"
        "Classificacao;NaturezaConta;{}Operacao;Cod_Agl;ControleStyle;"
        "ContaCtbOriginal;";
    for (const bool contaCtb : {true, false}) {
        SCOPED_TRACE(contaCtb ? "the chart came from the file" : "related by hand");
        ImportacaoECDFactory()->DataSetECD(ds)->CamposSomenteLeitura(contaCtb);
        std::string lidos;
        for (const auto& f : ds.Fields())
            if (f.ReadOnly()) lidos += f.Nome() + ";";
        EXPECT_EQ(lidos, fmt::format(fmt::runtime(somenteLeitura), contaCtb ? "ContaCtb;" : ""));
    }
}

// A relation of the company-chart import (-1) is never read or changed by a standard-chart import of the same
// company, establishment and file account, and the reverse.
TEST_F(RelacionamentoECDTest, RelacoesDeUmPlanoNuncaVistasPeloOutro) {
    Configuracao("9.9.99.999");
    Conta(10, 1, "1.1.01");
    for (int conta : {11, 12, 13})
        Conta(conta, 2, fmt::format("1.1.01.00{}", conta - 10));
    const auto gravar = [&](const std::string& padrao, double conta) {
        ControleTesteECD c;
        c.SetParametro("pCodigoPadrao", padrao);
        auto ds = Linhas3(conta, conta, padrao);
        ImportacaoECDFactory()->RelacionamentoPlano()->DataSet(*ds).WizardControl(c).Gravar();
    };
    gravar("-1", 11);
    gravar("7", 12);
    const auto guardadas = [&] {
        return Linhas("SELECT CODIGOPADRAO, CONTACTBARQUIVO, CONTACTBESPEC FROM RELACPLANOECD WHERE "
                      "CODIGOEMPRESA = 1 ORDER BY CODIGOPADRAO, CONTACTBARQUIVO");
    };
    EXPECT_EQ(guardadas(),
              (std::vector<std::string>{"-1 A1 'x'; -- 11", "-1 A2 11", "7 A1 'x'; -- 12", "7 A2 12"}));

    // The relation step's load applies the relations of its own chart only.
    struct Caso {
        const char* padrao;
        const char* conta;
    };
    for (const auto& caso : {Caso{"-1", "11"}, Caso{"7", "12"}, Caso{"8", "-"}}) {
        SCOPED_TRACE(caso.padrao);
        ControleTesteECD c;
        for (const auto& [k, v] :
             {std::pair{"pCodigoEmpresa", "1"}, {"pCodigoEstab", "1"}, {"pCodigoPadrao", caso.padrao}})
            c.SetParametro(k, v);
        auto linhas = Linhas3(0, 0, caso.padrao);
        c.SetParametro("idrequest", std::to_string(fw::TnUtilRequestTemp(con).SaveTempData(*linhas)));
        auto& relacao = fw::CriarDMComo<TVornDPImportacaoECDRelacConta>("TVornDPImportacaoECDRelacConta",
                                                                        nullptr, "Teste");
        relacao.SetControl(&c);
        relacao.Carregar();
        auto& grade = relacao.Relacionamento();
        for (const char* arquivo : {"A1 'x'; --", "A2"}) {
            ASSERT_TRUE(grade.Locate("Cod_Cta", {Variant(arquivo)}));
            for (const char* campo : {"ContaCtb", "ContaCtbOriginal"})
                EXPECT_EQ(grade.FieldByName(campo).IsNull()
                              ? std::string("-")
                              : std::to_string(grade.FieldByName(campo).AsInt64()),
                          caso.conta)
                    << arquivo << " " << campo;
        }
        relacao.SetControl(nullptr);
        fw::DestruirDM("TVornDPImportacaoECDRelacConta", "Teste");
    }

    // Saving under the standard chart changes its own rows only.
    gravar("7", 13);
    EXPECT_EQ(guardadas(),
              (std::vector<std::string>{"-1 A1 'x'; -- 11", "-1 A2 11", "7 A1 'x'; -- 13", "7 A2 13"}));
}

// ---- The wizard end to end ----

class WizardImportacaoECDTest : public ImportacaoECDWizardTest {
protected:
    void SetUp() override {
        ImportacaoECDWizardTest::SetUp();
        const auto caminho = pasta.Caminho() / "gerado.txt";
        EscreverArquivoECD(caminho, {.cnpj = "11222333000181",
                                     .nome = "EMPRESA LTDA",
                                     .inicio = fw::Data(2024, 1, 1),
                                     .fim = fw::Data(2024, 12, 31),
                                     .contas = 8,
                                     .centrosCusto = 2,
                                     .linhasI250 = 40,
                                     .semente = 5});
        arquivo = caminho.string();
    }

    fw::TnDMPowerParamWizard& Wizard() {
        return fw::CriarDMComo<fw::TnDMPowerParamWizard>("TVornDPWizardImportacaoECD", nullptr, "Teste");
    }

    // The first step's panel as the user fills it.
    std::vector<std::pair<std::string, std::string>> ValoresPainel(const std::string& planoEspec) const {
        return {{"pCodigoEmpresa", "1"},
                {"pCodigoEstab", "1"},
                {"pDataInicial", "01/01/2024"},
                {"pDataFinal", "31/12/2024"},
                {"pImportarLctos", "0"},
                {"pImplantarSaldos", "0"},
                {"pAtualizarCadastroHist", "0"},
                {"pImportarDadosPlanoAnterior", "2"},
                {"pImportarPlanoEspec", planoEspec},
                {"pDefinirMascara", "0"},
                {"pCaminhoArquivo", arquivo}};
    }

    void Painel(fw::TnDMPowerParamWizard& w, const std::string& planoEspec) {
        auto& p = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
        for (const auto& [k, v] : ValoresPainel(planoEspec))
            p.Param(k).SetValue(v);
    }

    // What the first two steps leave for the result step of a chart built from the file.
    void ParametrosDoResultado(fw::TnDMPowerParamWizard& w) {
        for (const auto& [k, v] : ValoresPainel("1"))
            w.SetParametro(k, v);
        w.SetParametro("pCodigoPadrao", "-1");
    }

    // Debit and credit totals of the trial balance's analytic accounts (without their cost-centre rows).
    static std::pair<fw::Decimal, fw::Decimal> TotaisBalancete(TVornDPImportacaoECDResult& resultado) {
        auto& balancete = resultado.BalanceteMovimento();
        fw::Decimal debito, credito;
        for (balancete.First(); !balancete.Eof(); balancete.Next())
            if (balancete.FieldByName("TipoConta").AsString() != "S" &&
                balancete.FieldByName("CodigoCentroCusto").IsNull()) {
                debito = debito + balancete.FieldByName("Debito").Value().AsDecimal();
                credito = credito + balancete.FieldByName("Credito").Value().AsDecimal();
            }
        return {debito, credito};
    }

    // Debit and credit totals of the file's I155 lines.
    std::pair<fw::Decimal, fw::Decimal> TotaisI155() {
        std::ifstream entrada(arquivo);
        std::string linha;
        fw::Decimal debito, credito;
        while (std::getline(entrada, linha)) {
            if (!linha.starts_with("|I155|")) continue;
            const auto campos = fw::StrToStrArray(linha, "|");
            const auto valor = [](std::string t) {
                std::ranges::replace(t, ',', '.');
                return Variant(t).AsDecimal();
            };
            debito = debito + valor(campos[6]);
            credito = credito + valor(campos[7]);
        }
        return {debito, credito};
    }

    std::string arquivo;
};

TEST_F(WizardImportacaoECDTest, PlanoDoArquivoDoInicioAoBalancete) {
    auto& w = Wizard();
    Painel(w, "1");
    ASSERT_TRUE(w.Avancar()) << "parameters and the file's chart";
    auto& relacao = dynamic_cast<TVornDPImportacaoECDRelacConta&>(*w.Ativo().modulo);
    auto& grade = relacao.Relacionamento();
    EXPECT_EQ(grade.RecordCount(), 16);
    EXPECT_TRUE(grade.FieldByName("ContaCtb").ReadOnly()) << "the chart came from the file";
    EXPECT_FALSE(w.TemParametro("GravouPlanoEspec")) << "consumed by the first load";
    const auto id = w.GetParametro("idrequest");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(w.PodeFechar()) << "nothing pending";

    ASSERT_TRUE(w.Avancar()) << "relations stored, the import and its trial balance";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1 AND CODIGOPADRAO = -1"), 16);
    EXPECT_GT(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);
    auto& resultado = dynamic_cast<TVornDPImportacaoECDResult&>(*w.Ativo().modulo);
    EXPECT_EQ(TotaisBalancete(resultado), TotaisI155()) << "the file's I155 debits and credits";
    // Back and forward again: the same file is not written a second time.
    const auto lctos = Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1");
    ASSERT_TRUE(w.Voltar());
    ASSERT_TRUE(w.Avancar());
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), lctos);
    auto& deNovo = dynamic_cast<TVornDPImportacaoECDResult&>(*w.Ativo().modulo);
    EXPECT_NE(deNovo.ControleMensagem().ParaTexto().find("já foi importado nesta execução"),
              std::string::npos);
    EXPECT_GT(deNovo.BalanceteMovimento().RecordCount(), 0);

    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REQUESTTEMP WHERE IDREQUEST = :i", {Variant(std::stoll(id))}), 0)
        << "a real close removes the relation rows";
}

// The company adopts standard chart 7; each group's first analytic account of the file is suggested by its
// description, the others are related to the synthetic account "g.1.01" and get accounts of their own under
// it.
TEST_F(WizardImportacaoECDTest, PlanoPadraoDoInicioAoBalancete) {
    std::string colunas = "CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL",
                valores = "7, 'Padrão', 1, 5000";
    for (int n = 1; n <= 9; ++n) {
        colunas += fmt::format(", MASCGRUPO{0}, NATURGRUPO{0}, TIPOGRUPO{0}", n);
        valores += fmt::format(", '9.9.99.999', {}, {}", n % 2 == 1 ? 1 : -1, fw::demo::TipoGrupoDemo(n));
    }
    con.ExecuteDirect(fmt::format("INSERT INTO CFGPLANOPADRAO ({}) VALUES ({})", colunas, valores));
    const auto padrao = [&](int conta, int tipo, const std::string& classif, const std::string& descr) {
        con.ExecuteDirect(
            "INSERT INTO PLANOPADRAO (CODIGOPADRAO, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, "
            "TIPOCONTACALC, NATURSALDO) VALUES (7, :c, :t, :cl, :d, 1, :n)",
            {Variant(conta), Variant(tipo), Variant(classif), Variant(descr),
             Variant(classif[0] == '1' || classif[0] == '3' ? 1 : -1)});
    };
    // The file's analytic accounts by group ("|I050|data|natureza|A|nível|código|superior|nome|").
    std::map<int, std::vector<std::string>> analiticas;
    {
        std::ifstream entrada(arquivo);
        std::string linha;
        while (std::getline(entrada, linha)) {
            const auto campos = fw::StrToStrArray(linha, "|");
            if (campos.size() > 8 && campos[1] == "I050" && campos[4] == "A")
                analiticas[campos[6][0] - '0'].push_back(campos[8]);
        }
    }
    ASSERT_EQ(analiticas.size(), 4u);
    for (const auto& [g, nomes] : analiticas) {
        padrao(g * 1000, 1, std::to_string(g), fmt::format("GRUPO {}", g));
        padrao(g * 1000 + 100, 1, fmt::format("{}.1", g), "CIRCULANTE");
        padrao(g * 1000 + 110, 1, fmt::format("{}.1.01", g), "DISPONIVEL");
        padrao(g * 1000 + 120, 1, fmt::format("{}.1.02", g), "OUTROS");
        padrao(g * 1000 + 121, 2, fmt::format("{}.1.02.001", g), nomes.front());
    }
    // The range's last number is the standard chart's: new accounts come after it.
    padrao(5000, 2, "4.1.02.002", "RESERVA");

    auto& w = Wizard();
    Painel(w, "0");
    dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo).Param("pCodigoPadrao").SetValue("7");
    ASSERT_TRUE(w.Avancar()) << "parameters, the standard chart adopted";
    EXPECT_EQ(Linhas("SELECT CODIGOPADRAO FROM CFGEMPRESACTB WHERE CODIGOEMPRESA = 1"),
              (std::vector<std::string>{"7"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 21);
    EXPECT_EQ(w.GetParametro("pCodigoPadrao"), "7");
    auto& relacao = dynamic_cast<TVornDPImportacaoECDRelacConta&>(*w.Ativo().modulo);
    auto& grade = relacao.Relacionamento();
    EXPECT_EQ(grade.RecordCount(), 16);
    EXPECT_FALSE(grade.FieldByName("ContaCtb").ReadOnly()) << "related by the user";
    EXPECT_THROW(w.Avancar(), fw::ENError) << "nothing related yet";

    relacao.SugerirRelacionamento();
    for (const auto& [g, nomes] : analiticas) {
        SCOPED_TRACE(g);
        ASSERT_TRUE(grade.Locate("Cta", {Variant(nomes.front())}));
        EXPECT_EQ(grade.FieldByName("ContaCtb").AsInt64(), g * 1000 + 121) << "by description";
        // The other accounts of the group under its synthetic account, through "Duplicar Irmãs".
        ASSERT_TRUE(grade.Locate("Cta", {Variant(nomes.back())}));
        grade.Edit();
        grade.FieldByName("ContaCtb").SetValue(Variant(g * 1000 + 110));
        grade.Post();
        relacao.ReplicarParaContasIrmas();
        ASSERT_TRUE(grade.Locate("Cta", {Variant(nomes.front())}));
        EXPECT_EQ(grade.FieldByName("ContaCtb").AsInt64(), g * 1000 + 121)
            << "a related sibling keeps its own";
    }
    EXPECT_TRUE(relacao.TemAlteracaoPendente());

    ASSERT_TRUE(w.Avancar()) << "relations stored, accounts under the synthetic accounts, the import";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1 AND CODIGOPADRAO = 7"), 8);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1 AND CODIGOPADRAO = -1"), 0);
    // Each file account related to "g.1.01" has an account of its own there, numbered after the standard
    // chart's range, with its group's nature.
    EXPECT_EQ(
        Linhas("SELECT DISTINCT P.CLASSIFCONTA, P.NATURSALDO FROM RELACPLANOECD R JOIN PLANOESPEC P ON "
               "P.CODIGOEMPRESA = R.CODIGOEMPRESA AND P.CONTACTB = R.CONTACTBESPEC WHERE R.CODIGOEMPRESA "
               "= 1 AND R.CODIGOPADRAO = 7 AND P.CONTACTB > 5000 ORDER BY P.CLASSIFCONTA"),
        (std::vector<std::string>{"1.1.01.001 1", "2.1.01.001 -1", "3.1.01.001 1", "4.1.01.001 -1"}));
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1 AND CONTACTB > 5000"), 4);
    EXPECT_GT(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);
    auto& resultado = dynamic_cast<TVornDPImportacaoECDResult&>(*w.Ativo().modulo);
    EXPECT_FALSE(resultado.ControleMensagem().TemErro()) << resultado.ControleMensagem().ParaTexto();
    EXPECT_EQ(TotaisBalancete(resultado), TotaisI155()) << "the file's I155 debits and credits";
    EXPECT_TRUE(w.PodeFechar()) << "nothing pending";
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
}

TEST_F(WizardImportacaoECDTest, RegrasDoPainelEParametrosDoAssistente) {
    sessao.Selecao().SetParam("CodigoEmpresa", Variant(1));
    con.ExecuteDirect(
        "INSERT INTO CFGPLANOPADRAO (CODIGOPADRAO, DESCRPLANO, CONTAINICIAL, CONTAFINAL) VALUES "
        "(5, 'Padrão', 1, 5000)");
    auto& w = Wizard();
    auto& p = dynamic_cast<fw::TnDMPowerParam&>(*w.Ativo().modulo);
    Painel(w, "1");
    p.Param("pCodigoPadrao").SetValue("5");
    p.Painel().AvaliarRegras();
    struct Caso {
        const char* alias;
        bool habilitado;
    };
    for (const auto& [planoEspec, casos] : std::vector<std::pair<std::string, std::vector<Caso>>>{
             {"1", {{"pCodigoPadrao", false}, {"pDefinirMascara", true}, {"pCentroCusto", false}}},
             {"0", {{"pCodigoPadrao", true}, {"pDefinirMascara", false}, {"pCentroCusto", false}}}}) {
        p.Param("pImportarPlanoEspec").SetValue(planoEspec);
        for (const auto& caso : casos) {
            SCOPED_TRACE(planoEspec + " " + caso.alias);
            const auto estado = p.Painel().EstadoRegra(caso.alias);
            EXPECT_EQ(estado.habilitado.value_or(true), caso.habilitado);
            if (std::string(caso.alias) == "pCodigoPadrao")
                EXPECT_EQ(estado.requerido.value_or(false), caso.habilitado);
        }
    }
    // Marked: the standard chart goes as -1 whatever the panel shows; a former run's flag is removed.
    p.Param("pImportarPlanoEspec").SetValue("1");
    w.SetParametro("PossuiMovimentacaoPlanoEspec", "Sim");
    ASSERT_TRUE(w.Avancar());
    EXPECT_EQ(w.GetParametro("pCodigoPadrao"), "-1");
    EXPECT_EQ(w.GetParametro("pCentroCusto"), "");
    EXPECT_EQ(w.GetParametro("pDataFinal"), "31/12/2024");
    EXPECT_FALSE(w.TemParametro("PossuiMovimentacaoPlanoEspec"));
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
}

// A file that is not an ECD is refused on the file item, before its counts or its chart are read.
TEST_F(WizardImportacaoECDTest, ArquivoQueNaoEhECDRecusadoNoCampo) {
    struct Caso {
        const char* nome;
        std::string conteudo;
    };
    const std::vector<Caso> casos{
        {"vazio.txt", ""},
        {"planilha.txt", "Conta;Valor\r\n1.01;100,00\r\n"},
        {"efd.txt", "|0000|017|0|01012024|31012024|EMPRESA LTDA|11222333000181||SP|||||A|1|\r\n|9999|2|\r\n"},
        {"ecf.txt", "|0000|LECF|0009|11222333000181|EMPRESA LTDA|0||||01012024|31122024|N||0||\r\n"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        arquivo = (pasta.Caminho() / c.nome).string();
        std::ofstream(arquivo, std::ios::binary) << c.conteudo;
        auto& w = Wizard();
        Painel(w, "1");
        try {
            w.Avancar();
            ADD_FAILURE() << "moved on";
        } catch (const fw::EnParam& e) {
            EXPECT_EQ(e.Item(), "pCaminhoArquivo");
            EXPECT_EQ(std::string(e.what()),
                      "O arquivo informado não é um arquivo da ECD (SPED Contábil): a primeira linha de um "
                      "arquivo da ECD é o registro 0000 com \"LECD\".");
        }
        EXPECT_EQ(w.IndiceAtivo(), 0u) << "the wizard stays on the parameters";
        EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 0);
        fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
    }
}

// Entries outside the period the user selected are refused: the import fails as a whole, the wizard stays.
TEST_F(WizardImportacaoECDTest, ImportacaoRecusadaNaoGravaNada) {
    sessao.Selecao().SetParam("DataLctoCtb_MAIORIGUAL", Variant(fw::Data(2026, 1, 1)));
    sessao.Selecao().SetParam("DataLctoCtb_MENORIGUAL", Variant(fw::Data(2026, 12, 31)));
    auto& w = Wizard();
    Painel(w, "1");
    ASSERT_TRUE(w.Avancar());
    try {
        w.Avancar();
        ADD_FAILURE() << "imported";
    } catch (const fw::ENError& e) {
        EXPECT_NE(std::string(e.what()).find("Lançamentos recusados"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);
    EXPECT_EQ(w.IndiceAtivo(), 1u) << "the wizard stays on the relation step";
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
}

TEST_F(WizardImportacaoECDTest, PerguntaAoFecharComAlteracoesPendentes) {
    // A company chart of its own with entries: the file is related to it by hand.
    Configuracao("9.9.99.9999");
    Conta(1, 1, "1", "ATIVO");
    Conta(2, 2, "1.1.01.0001", "ATIVO 1");
    con.ExecuteDirect(
        "INSERT INTO LCTOCTBEXCLUIDO (IDLCTOCTBEXCL, CODIGOEMPRESA, CHAVELCTOCTB) VALUES (1, 1, 1)");
    auto& w = Wizard();
    Painel(w, "1");
    ASSERT_TRUE(w.Avancar());
    auto& relacao = dynamic_cast<TVornDPImportacaoECDRelacConta&>(*w.Ativo().modulo);
    auto& grade = relacao.Relacionamento();
    EXPECT_NE(relacao.ControleMensagem().ParaTexto().find("Empresa já possuí movimentação"),
              std::string::npos);
    EXPECT_FALSE(grade.FieldByName("ContaCtb").ReadOnly());
    relacao.SugerirRelacionamento();
    ASSERT_TRUE(grade.Locate("Cta", {Variant("ATIVO 1")}));
    EXPECT_EQ(grade.FieldByName("ContaCtb").AsInteger(), 2) << "by description";
    EXPECT_EQ(grade.FieldByName("Operacao").AsInteger(), 1);
    EXPECT_THROW(w.Avancar(), fw::ENError) << "other analytic accounts are unrelated";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1"), 1)
        << "stored all the same";

    // Related again and back to the stored account: nothing to write.
    relacao.Carregar();
    ASSERT_TRUE(grade.Locate("Cta", {Variant("ATIVO 1")}));
    EXPECT_EQ(grade.FieldByName("ContaCtbOriginal").AsInteger(), 2);
    grade.Edit();
    grade.FieldByName("ContaCtb").SetValue(Variant(1));
    grade.Post();
    EXPECT_EQ(grade.FieldByName("Operacao").AsInteger(), 1);
    grade.Edit();
    grade.FieldByName("ContaCtb").SetValue(Variant(2));
    grade.Post();
    EXPECT_EQ(grade.FieldByName("Operacao").AsInteger(), 2);
    EXPECT_TRUE(relacao.TemAlteracaoPendente());

    // "Duplicar Irmãs" from an unrelated analytic row clears the siblings' relations.
    EXPECT_THROW((grade.Locate("Cta", {Variant("ATIVO")}), relacao.ReplicarParaContasIrmas()), fw::ENError);
    ASSERT_TRUE(grade.Locate("Cta", {Variant("ATIVO 2")}));
    relacao.ReplicarParaContasIrmas();
    ASSERT_TRUE(grade.Locate("Cta", {Variant("ATIVO 1")}));
    EXPECT_TRUE(grade.FieldByName("ContaCtb").IsNull());
    EXPECT_EQ(grade.FieldByName("Operacao").AsInteger(), 1);

    const auto id = w.GetParametro("idrequest");
    dialogos_->Responder("ImportacaoECDFecharAlteracoes", 2);
    EXPECT_FALSE(w.PodeFechar()) << "\"Cancelar\" stays";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REQUESTTEMP WHERE IDREQUEST = :i", {Variant(std::stoll(id))}), 1);
    dialogos_->Responder("ImportacaoECDFecharAlteracoes", 0);
    EXPECT_TRUE(w.PodeFechar()) << "\"Sim\" stores and closes";
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1 AND CONTACTBESPEC IS NULL"),
              Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1"))
        << "the siblings' relations cleared";
    EXPECT_GE(Contar("SELECT COUNT(*) FROM RELACPLANOECD WHERE CODIGOEMPRESA = 1"), 2);
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REQUESTTEMP WHERE IDREQUEST = :i", {Variant(std::stoll(id))}), 0);
}

TEST_F(WizardImportacaoECDTest, PassoDeResultadoSemLinhas) {
    auto& w = Wizard();
    auto& resultado =
        dynamic_cast<TVornDPImportacaoECDResult&>(*const_cast<fw::PassoWizard&>(w.Passos().back()).modulo);
    ParametrosDoResultado(w);
    // No relation rows at all: both engine steps run, and every line of the file is refused as unrelated.
    EXPECT_THROW(resultado.Show(), fw::ENError);
    EXPECT_EQ(resultado.BalanceteMovimento().RecordCount(), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
}

// Outside batch mode a step belongs to its wizard: run alone it refuses before anything is read or written.
TEST_F(WizardImportacaoECDTest, EtapaForaDoAssistenteSoEmLote) {
    for (const char* classe :
         {"TVornDPImportacaoECDParams", "TVornDPImportacaoECDRelacConta", "TVornDPImportacaoECDResult"}) {
        SCOPED_TRACE(classe);
        auto& etapa = fw::CriarDMComo<fw::TnDMPowerParam>(classe, nullptr, "Teste");
        if (std::string_view(classe) == "TVornDPImportacaoECDParams")
            for (const auto& [k, v] : ValoresPainel("1"))
                etapa.Param(k).SetValue(v);
        else
            etapa.Param("pNumeroImportacao").SetValue("1");
        try {
            etapa.Executar();
            ADD_FAILURE() << "ran";
        } catch (const fw::ENError& e) {
            EXPECT_STREQ(e.what(),
                         "Esta etapa é executada pelo assistente \"Importar ECD - SPED Contábil\".");
        }
        fw::DestruirDM(classe, "Teste");
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 0);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM REQUESTTEMP"), 0);
}

// Rows that never passed the relation step (a step run alone skipped it) are refused before anything is
// written: no account under the synthetic account, no entry.
TEST_F(WizardImportacaoECDTest, PassoDeResultadoRecusaContaSemRelacionamento) {
    Configuracao("9.9.99.999");
    Conta(10, 1, "1.1.01");
    auto& w = Wizard();
    auto& resultado =
        dynamic_cast<TVornDPImportacaoECDResult&>(*const_cast<fw::PassoWizard&>(w.Passos().back()).modulo);
    ParametrosDoResultado(w);
    fw::TnClientDataSet linhas;
    ImportacaoECDFactory()->DataSetECD(linhas)->CriarCampos();
    linhas.CreateDataSet();
    for (const auto& [codigo, conta] : {std::pair{"1.01.0001", Variant(10)}, {"1.01.0002", Variant()}}) {
        linhas.Append();
        for (const auto& [campo, valor] : {std::pair{"CodigoEmpresa", Variant(1)},
                                           {"CodigoEstab", Variant(1)},
                                           {"Cod_Cta", Variant(codigo)},
                                           {"Cod_Cta_Sup", Variant("1.01")},
                                           {"Ind_Cta", Variant("2")},
                                           {"Cta", Variant("CONTA")},
                                           {"ContaCtb", conta},
                                           {"Operacao", Variant(1)},
                                           {"CodigoPadrao", Variant(-1)}})
            linhas.FieldByName(campo).SetValue(valor);
        linhas.Post();
    }
    w.SetParametro("idrequest", std::to_string(fw::TnUtilRequestTemp(con).SaveTempData(linhas)));
    try {
        resultado.Show();
        ADD_FAILURE() << "imported";
    } catch (const fw::ENError& e) {
        EXPECT_STREQ(e.what(), "Existem contas contábeis sem relacionamento. Verifique!");
    }
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM PLANOESPEC WHERE CODIGOEMPRESA = 1"), 1);
    EXPECT_EQ(Contar("SELECT COUNT(*) FROM LCTOCTB WHERE CODIGOEMPRESA = 1"), 0);
    EXPECT_EQ(resultado.BalanceteMovimento().RecordCount(), 0);
    fw::DestruirDM("TVornDPWizardImportacaoECD", "Teste");
}

} // namespace
} // namespace vorn::ecd
