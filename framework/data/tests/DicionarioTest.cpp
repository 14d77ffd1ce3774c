#include "framework/data/Dicionario.h"

#include "framework/base/Erros.h"
#include "framework/base/Texto.h"
#include "framework/messages/Excecoes.h"

#include <gtest/gtest.h>

#include <thread>

namespace fw {
namespace {

using Pares = std::vector<std::pair<std::string, std::string>>;

// The message of the EnField raised by Validar, or "" when the value passes.
std::string Recusa(const TnFieldDefinicao& def, const Variant& valor, std::string_view campo = "CAMPO") {
    try {
        def.Validar(valor, campo);
    } catch (const EnField& e) {
        EXPECT_EQ(e.Campo(), campo.empty() ? def.caption : std::string(campo));
        return e.what();
    }
    return {};
}

TEST(TnFieldDefinicaoTest, ListaDeValoresComEspacosIrregulares) {
    const struct {
        std::string lista;
        Pares esperado;
    } casos[] = {
        {"Sim=1;Não=0", {{"Sim", "1"}, {"Não", "0"}}},
        {"  Sim = 1 ;Não=  0 ; ", {{"Sim", "1"}, {"Não", "0"}}},
        {";;Normal=LN;;Societário=LS;Fiscal=LF;", {{"Normal", "LN"}, {"Societário", "LS"}, {"Fiscal", "LF"}}},
        {"A;B=2", {{"A", "A"}, {"B", "2"}}},
        {"Vazio=;=7", {{"Vazio", ""}, {"", "7"}}},
        {"Igual=a=b", {{"Igual", "a=b"}}},
        {"", {}},
        {" ; ", {}},
    };
    for (const auto& c : casos) {
        const TnFieldDefinicao def{.listaValores = c.lista};
        EXPECT_EQ(def.Valores(), c.esperado) << c.lista;
    }
}

TEST(TnFieldDefinicaoTest, CaptionEValor) {
    const TnFieldDefinicao def{.listaValores = " Automático = 1; Digitado=2 ;Importado=3"};
    EXPECT_EQ(def.CaptionDoValor("2"), "Digitado");
    EXPECT_EQ(def.CaptionDoValor(" 3 "), "Importado");
    EXPECT_EQ(def.CaptionDoValor("4"), std::nullopt);
    EXPECT_EQ(def.ValorDoCaption("automático"), "1");
    EXPECT_EQ(def.ValorDoCaption("AUTOMÁTICO"), "1");
    EXPECT_EQ(def.ValorDoCaption(" digitado "), "2");
    EXPECT_EQ(def.ValorDoCaption("Automatico"), std::nullopt);
    EXPECT_EQ(TnFieldDefinicao{}.ValorDoCaption("Sim"), std::nullopt);
}

TEST(TnFieldDefinicaoTest, PadraoLiteralRegraOuSequencia) {
    const TnFieldDefinicao literal{.padrao = Variant("0")};
    const TnFieldDefinicao regra{.padrao = PadraoRegra("DATAATUAL()")};
    const TnFieldDefinicao sequencia{.padrao = PadraoSequencia("DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)")};
    EXPECT_TRUE(std::holds_alternative<std::monostate>(TnFieldDefinicao{}.padrao));
    EXPECT_EQ(std::get<Variant>(literal.padrao), Variant("0"));
    EXPECT_EQ(std::get<PadraoRegra>(regra.padrao).texto, "DATAATUAL()");
    EXPECT_EQ(std::get<PadraoSequencia>(sequencia.padrao).nome, "DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)");
}

TEST(TnFieldDefinicaoTest, ValidarFaixa) {
    const TnFieldDefinicao faixa{.caption = "Ciclo", .tipo = TipoCampo::Smallint, .minimo = 1, .maximo = 99};
    const TnFieldDefinicao soMaximo{
        .caption = "Percentual", .tipo = TipoCampo::FMTBcd, .maximo = Variant(Decimal::Parse("100"))};
    const TnFieldDefinicao semMinimo{
        .caption = "Nível", .tipo = TipoCampo::Smallint, .minimo = Variant(), .maximo = 10};
    const TnFieldDefinicao comMensagem{.caption = "Plano",
                                       .tipo = TipoCampo::Smallint,
                                       .minimo = 1,
                                       .maximo = 9999,
                                       .mensagemErro = "Inválido!"};
    const TnFieldDefinicao data{.caption = "Data",
                                .tipo = TipoCampo::Date,
                                .minimo = Variant(Data(2024, 1, 1)),
                                .maximo = Variant(Data(2024, 12, 31))};
    const struct {
        const TnFieldDefinicao* def;
        Variant valor;
        std::string mensagem;
    } casos[] = {
        {&faixa, 1, ""},
        {&faixa, 99, ""},
        {&faixa, 0, "Ciclo deve estar entre 1 e 99"},
        {&faixa, 100, "Ciclo deve estar entre 1 e 99"},
        {&faixa, Variant(Decimal::Parse("99.5")), "Ciclo deve estar entre 1 e 99"},
        {&faixa, Variant(), ""},
        {&soMaximo, Variant(Decimal::Parse("100.00")), ""},
        {&soMaximo, Variant(Decimal::Parse("100.01")), "Percentual deve ser no máximo 100"},
        {&soMaximo, -5, ""},
        {&semMinimo, 8, ""},
        {&semMinimo, 11, "Nível deve ser no máximo 10"},
        {&comMensagem, 10000, "Inválido!"},
        {&data, Variant(Data(2024, 6, 30)), ""},
        {&data, Variant(Data(2025, 1, 1)), "Data deve estar entre 01/01/2024 e 31/12/2024"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Recusa(*c.def, c.valor), c.mensagem) << c.def->caption << " " << c.valor.AsString();
}

TEST(TnFieldDefinicaoTest, ValidarListaTamanhoECaracteres) {
    const TnFieldDefinicao simNao{
        .caption = "Zeramento", .tipo = TipoCampo::String, .listaValores = "Sim=1;Não=0"};
    const TnFieldDefinicao tipos{
        .caption = "Tipo Saldo", .listaValores = "Normal=LN;Societário=LS;Fiscal=LF", .checkList = true};
    const TnFieldDefinicao texto{.caption = "Sigla", .tipo = TipoCampo::String, .tamanho = 3};
    const TnFieldDefinicao classif{
        .caption = "Classificação", .tipo = TipoCampo::String, .caracteresAceitos = "0123456789."};
    const struct {
        const TnFieldDefinicao* def;
        Variant valor;
        std::string mensagem;
    } casos[] = {
        {&simNao, "1", ""},
        {&simNao, 0, ""},
        {&simNao, " ", ""},
        {&simNao, "S", "Valor \"S\" não é aceito em Zeramento"},
        {&simNao, "Sim", "Valor \"Sim\" não é aceito em Zeramento"},
        {&tipos, "LN;LF", ""},
        {&tipos, " LS ; ", ""},
        {&tipos, "", ""},
        {&tipos, "LN;XX", "Valor \"XX\" não é aceito em Tipo Saldo"},
        {&texto, "ção", ""},
        {&texto, "ações", "Sigla aceita no máximo 3 caracteres"},
        {&classif, "1.01.002", ""},
        {&classif, "1.01-2", "Classificação não aceita o caractere \"-\""},
        {&classif, "1.0ç", "Classificação não aceita o caractere \"ç\""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Recusa(*c.def, c.valor), c.mensagem) << c.def->caption << " " << c.valor.AsString();
}

TEST(TnFieldDefinicaoTest, ErroNomeiaOCampo) {
    const TnFieldDefinicao def{.caption = "Empresa", .tipo = TipoCampo::Smallint, .maximo = 9999};
    EXPECT_EQ(Recusa(def, 10000, "CODIGOEMPRESA"), "Empresa deve ser no máximo 9999");
    EXPECT_EQ(Recusa(def, 10000, ""), "Empresa deve ser no máximo 9999");
    const TnFieldDefinicao semCaption{.tipo = TipoCampo::Smallint, .maximo = 9};
    EXPECT_EQ(Recusa(semCaption, 10, "pNivel"), "pNivel deve ser no máximo 9");
}

TEST(DicionarioTest, AchaPorNomeSemDiferenciarCaixa) {
    EXPECT_EQ(&GetDefinicao("DICSIMNAO"), &GetDefinicao("dicSimNao"));
    EXPECT_EQ(GetDefinicao("CodigoEmpresa").caption, "Empresa");
    ASSERT_TRUE(AcharDefinicao("dicdata").has_value());
    EXPECT_EQ(AcharDefinicao("dicdata")->tipo, TipoCampo::Date);
    EXPECT_EQ(AcharDefinicao("NAOEXISTE"), std::nullopt);
    try {
        GetDefinicao("DICNAOEXISTE");
        ADD_FAILURE() << "sem erro";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("DICNAOEXISTE"), std::string::npos) << e.what();
    }
}

TEST(DicionarioTest, RegistrarNovaEntrada) {
    RegistrarDefinicao("TesteDicNovaEntrada", {.caption = "Nova", .tipo = TipoCampo::Integer, .tamanho = 5});
    const TnFieldDefinicao& def = GetDefinicao("TESTEDICNOVAENTRADA");
    EXPECT_EQ(def.caption, "Nova");
    EXPECT_EQ(def.tamanho, 5);
    EXPECT_THROW(RegistrarDefinicao("testedicnovaentrada", {.caption = "Outra"}), ENError);
    EXPECT_THROW(RegistrarDefinicao("dicsimnao", {.caption = "Outra"}), ENError);
    EXPECT_THROW(RegistrarDefinicao("", {}), ENError);
    EXPECT_EQ(def.caption, "Nova");
}

TEST(DicionarioTest, RegistrosEConsultasConcorrentes) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i) {
                RegistrarDefinicao("TESTECONCORRENTE_" + std::to_string(t) + "_" + std::to_string(i),
                                   {.caption = "C", .tamanho = i});
                EXPECT_EQ(GetDefinicao("dicvalor").escala, 2);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(GetDefinicao("testeconcorrente_3_49").tamanho, 49);
}

TEST(DicionarioTest, EntradasDoSistema) {
    const auto& simNao = GetDefinicao("DICSIMNAO");
    EXPECT_EQ(simNao.tipo, TipoCampo::String);
    EXPECT_EQ(simNao.Valores(), (Pares{{"Sim", "1"}, {"Não", "0"}}));
    EXPECT_EQ(simNao.ValorDoCaption("não"), "0");

    const auto& empresa = GetDefinicao("CODIGOEMPRESA");
    EXPECT_EQ(empresa.tipo, TipoCampo::Smallint);
    EXPECT_EQ(empresa.tamanho, 4);
    EXPECT_EQ(empresa.classeConsulta, "NurexDCEmpresa");
    EXPECT_EQ(empresa.classeCadastro, "NurexDMEmpresa");
    EXPECT_EQ(empresa.camposChave, "CodigoEmpresa");
    EXPECT_EQ(empresa.campoResultado, "NomeEmpresa");
    EXPECT_EQ(empresa.mensagemErro, "Código da empresa inválido!");

    const auto& estab = GetDefinicao("CODIGOESTAB");
    EXPECT_EQ(estab.camposLigacao, "CODIGOEMPRESA;CODIGOESTAB");
    EXPECT_EQ(estab.classeConsulta, "NurexDCEstab");

    EXPECT_EQ(GetDefinicao("CONTACTB").camposLigacao, "CODIGOEMPRESA;CONTACTB");
    EXPECT_EQ(GetDefinicao("CONTACTB").tipo, TipoCampo::Largeint);

    const auto& chave = GetDefinicao("CHAVELCTOCTB");
    ASSERT_TRUE(std::holds_alternative<PadraoSequencia>(chave.padrao));
    EXPECT_EQ(std::get<PadraoSequencia>(chave.padrao).nome, "DYN_GENCHAVELCTOCTB(CODIGOEMPRESA)");

    EXPECT_EQ(GetDefinicao("DICDATA").displayFormat, "dd/mm/yyyy");
    EXPECT_EQ(GetDefinicao("DICDATAMESANO").displayFormat, "mm/yyyy");
    EXPECT_EQ(GetDefinicao("DICVALOR").displayFormat, "#,##0.00");
    EXPECT_EQ(GetDefinicao("DICVALOR").escala, 2);
    EXPECT_EQ(GetDefinicao("DICVALORCONTABIL").displayFormat, "#,##0.00;(#,##0.00);#,##0.00");
    EXPECT_EQ(GetDefinicao("DICARQUIVOABRIR").controle, TipoControle::ArquivoAbrir);
    EXPECT_EQ(GetDefinicao("DICSELECIONADO").controle, TipoControle::CheckBox);
    EXPECT_EQ(GetDefinicao("TIPODEMONSTRACAO").CaptionDoValor("7"), "DRA");
}

TEST(DicionarioTest, EntradasDosTextosExistem) {
    const std::string nomes =
        "DICSIMNAO;DICDATA;DICVALOR;DICDATAMESANO;DICNUMERICO;DICARQUIVOABRIR;DICVALORCONTABIL;"
        "DICSELECIONADO;DICDIRETORIO;DICDATAMESANOANTERIOR;DICARQUIVOSALVAR;DICINTEIRO5;DICINTEIRO7;"
        "DICDATAMESANOATUAL;"
        "DICTEXTOCONTADEB;DICTEXTOCONTACREDUPPER;DICIDIOMAGOOGLE;DICDIRETORIOABRIR;DICANO;DICSIMNAOINT;"
        "DICPERCENTUAL4;DICINTEIRO2;DICCATELANCCONTABIL;DICSTR500;DICSTR250HISTORICO;DICPERCENTUAL;"
        "DICINTEIRO4;DICIDKAF;DICARQUIVOHASH;CODIGOEMPRESA;CODIGOESTAB;CONTACTB;CONTACTBPADRAO;CODIGOPADRAO;"
        "CODIGOUSUARIO;CODIGOHISTCTB;CODIGOHISTCTBATIVO;CODIGOCENTROCUSTO;CODIGODRE;CONTADRE;"
        "CODIGOORIGLCTOCTB;CHAVELCTOCTB;TRANSCTB;ORIGEMDADO;TIPOINVESTIMENTO;SEQSMALLINT";
    for (const auto& nome : StrToStrArray(nomes, ";"))
        EXPECT_TRUE(AcharDefinicao(nome).has_value()) << nome;
}

TEST(DicionarioTest, PegarNomeValores) {
    const auto investimentos = PegarNomeValores("TipoInvestimento");
    ASSERT_EQ(investimentos.size(), 25U);
    EXPECT_EQ(investimentos.front(),
              (std::pair<std::string, std::string>{"Certificado de Recebíveis Imobiliários", "1"}));
    EXPECT_EQ(investimentos.back(), (std::pair<std::string, std::string>{"Outros", "0"}));
    EXPECT_EQ(GetDefinicao("TIPOINVESTIMENTO").CaptionDoValor("11"), "Previdência Privada");

    const auto origens = PegarNomeValores("ORIGEMDADO");
    ASSERT_EQ(origens.size(), 11U);
    EXPECT_EQ(origens[2], (std::pair<std::string, std::string>{"Digitado", "2"}));
    EXPECT_EQ(origens[5], (std::pair<std::string, std::string>{"Lançamento Analítico", "5"}));

    EXPECT_THROW(PegarNomeValores("LISTAQUENAOEXISTE"), ENError);
    EXPECT_THROW(PegarNomeValores("DICDATA"), ENError);
}

} // namespace
} // namespace fw
