// The parameter panel on its own: items by alias, typed reads, the dictionary, inclusion texts, grouped
// check lists, events, rules and the web description.

#include "framework/dm/TnpqPowerParam.h"

#include "framework/base/Erros.h"
#include "framework/messages/Excecoes.h"
#include "framework/rules/ExpressaoRegra.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace fw {
namespace {

using Textos = std::vector<std::string>;

TEST(TnpqPowerParam, AchaItensPorAliasSemCaixaERecusaRepetidos) {
    TnpqPowerParam painel("Teste");
    painel.AddParam({.alias = "pCodigoEmpresa", .caption = "Empresa", .tipo = TipoItemParam::Inteiro});
    painel.AddParam({.alias = "pDataFinal", .tipo = TipoItemParam::Data, .padrao = "31/12/2024"});

    // Comparing addresses shows that Param, EdFindFieldControl and the index reach the same stored
    // item. The index follows the order in which items were added.
    EXPECT_EQ(&painel.Param("PCODIGOEMPRESA"), &painel[0]);
    EXPECT_EQ(painel.EdFindFieldControl("pdatafinal"), &painel[1]);
    // An unknown alias gives null here, while Param throws with the alias in the message.
    EXPECT_EQ(painel.EdFindFieldControl("pNada"), nullptr);
    EXPECT_TRUE(painel.TemParam("pcodigoempresa"));
    EXPECT_FALSE(painel.TemParam("pCodigoEstab"));
    try {
        painel.Param("pCodigoEstab");
        FAIL() << "alias desconhecido";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("pCodigoEstab"), std::string::npos) << e.what();
    }
    try {
        painel.AddParam({.alias = "PCODIGOEMPRESA"});
        FAIL() << "alias repetido";
    } catch (const ENError& e) {
        EXPECT_NE(std::string(e.what()).find("PCODIGOEMPRESA"), std::string::npos) << e.what();
    }
    // The refused duplicate left nothing behind, so index 2 is already out of range.
    EXPECT_EQ(painel.Count(), 2u);
    EXPECT_THROW(painel[2], ENError);
    // An alias made of blanks counts as missing.
    EXPECT_THROW(painel.AddParam({.alias = " "}), ENError);

    painel.Param("pCodigoEmpresa").SetAsInteger(12);
    // The keys use the declared spelling, and an item that was not set appears with its default.
    EXPECT_EQ(painel.GetControlValues(),
              (std::map<std::string, std::string>{{"pCodigoEmpresa", "12"}, {"pDataFinal", "31/12/2024"}}));
}

// One row of the reading table: an item's kind and default, the text given to it, and what each
// typed read must then return. Reads that make no sense for the kind have a value too, such as 0
// for a date read as an integer.
struct CasoLeitura {
    TipoItemParam tipo;
    std::string padrao;
    std::string texto;
    std::int64_t inteiro;
    std::string decimal;
    std::string data; // ISO, "" for the zero date
    bool booleano;
    // What the item keeps, when not the text given: a yes/no item keeps "1" or "0" whatever spelling it took.
    std::optional<std::string> guardado = std::nullopt;
};

TEST(TnpqPowerParam, LeituraTipadaCaiNoPadraoQuandoOTextoNaoSeLe) {
    // "1.234,56" and "1234.56" both read as 1234.56, and the integer read cuts that to 1234. "abc"
    // over a default of "5" reads 5. A month item reads as the first day, so "20/07/2024" gives
    // 2024-07-01, and a year item answers both as the number 2023 and as 2023-01-01. "31/02/2024"
    // is no date, so the default 01/01/2020 is what comes back.
    const std::vector<CasoLeitura> casos = {
        {TipoItemParam::Inteiro, "", "42", 42, "42", "", false},
        {TipoItemParam::Inteiro, "", " -7 ", -7, "-7", "", false},
        {TipoItemParam::Inteiro, "5", "abc", 5, "5", "", false},
        {TipoItemParam::Inteiro, "", "", 0, "0", "", false},
        {TipoItemParam::Numero, "", "1.234,56", 1234, "1234.56", "", false},
        {TipoItemParam::Valor, "", "1234.56", 1234, "1234.56", "", false},
        {TipoItemParam::Valor, "0,50", "x", 0, "0.50", "", false},
        {TipoItemParam::Data, "", "15/03/2024", 0, "0", "2024-03-15", false},
        {TipoItemParam::Data, "", "2024-03-15", 0, "0", "2024-03-15", false},
        {TipoItemParam::Data, "01/01/2020", "31/02/2024", 0, "0", "2020-01-01", false},
        {TipoItemParam::Data, "", "", 0, "0", "", false},
        {TipoItemParam::DataHora, "", "15/03/2024 10:30:00", 0, "0", "2024-03-15", false},
        {TipoItemParam::MesAno, "", "03/2024", 0, "0", "2024-03-01", false},
        {TipoItemParam::MesAno, "", "2024-11", 0, "0", "2024-11-01", false},
        {TipoItemParam::MesAno, "", "20/07/2024", 0, "0", "2024-07-01", false},
        {TipoItemParam::MesAno, "", "13/2024", 0, "0", "", false},
        {TipoItemParam::Ano, "", "2023", 2023, "2023", "2023-01-01", false},
        {TipoItemParam::SimNao, "", "1", 1, "1", "", true},
        {TipoItemParam::SimNao, "1", "0", 0, "0", "", false},
        {TipoItemParam::SimNao, "1", "talvez", 1, "1", "", true},
        {TipoItemParam::SimNao, "", "S", 1, "1", "", true, "1"},
        {TipoItemParam::SimNao, "1", "Não", 0, "0", "", false, "0"},
        {TipoItemParam::Texto, "", "Não", 0, "0", "", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(NomeTipoItem(c.tipo)) + " \"" + c.texto + "\"");
        // A new panel for each row, so no value or alias carries over from the previous one.
        TnpqPowerParam painel;
        auto& item = painel.AddParam({.alias = "pX", .tipo = c.tipo, .padrao = c.padrao});
        try {
            item.SetValue(c.texto);
            // For "S" on a yes/no item the row states "1" as the kept text; rows without such an
            // entry expect the given text back, so " -7 " keeps its blanks even though it reads as
            // -7.
            EXPECT_EQ(item.GetAsString(), c.guardado.value_or(c.texto));
        } catch (const EnParam&) {
            // A text the kind cannot read is refused (see TextoQueOTipoNaoLeRecusadoComONome): the item keeps
            // its default, which the reads below give.
            EXPECT_EQ(item.GetAsString(), c.padrao);
        }
        EXPECT_EQ(item.GetAsInt64(), c.inteiro);
        // The integers in the table fit in 32 bits, so the cast changes nothing and both reads
        // must agree.
        EXPECT_EQ(item.GetAsInteger(), static_cast<int>(c.inteiro));
        EXPECT_EQ(item.GetAsDecimal(), Decimal::Parse(c.decimal));
        EXPECT_EQ(item.GetAsFloat(), item.GetAsDecimal());
        EXPECT_EQ(item.GetAsDate().ToISO(), c.data);
        EXPECT_EQ(item.GetAsBool(), c.booleano);
    }
}

// A text the item's kind cannot read is refused naming the item (its caption, else its alias), and the item
// keeps the value it had; an empty text is always taken (a required item is checked when the panel is).
TEST(TnpqPowerParam, TextoQueOTipoNaoLeRecusadoComONome) {
    // For one kind: a valid default, the texts it must refuse and the texts it must take.
    struct Caso {
        TipoItemParam tipo;
        std::string padrao;
        std::vector<std::string> recusados;
        std::vector<std::string> aceitos;
    };
    // The lists mark the borders of each kind. 29/02/2024 exists and 31/02/2024 does not; a date
    // needs more than "2024"; a month needs a four-digit year, so "03/24" fails, yet it takes a
    // full date such as "20/07/2024", as does a year item.
    const Caso casos[] = {
        {TipoItemParam::Inteiro, "5", {"abc", "12x", "1,5,3", "3;4", "--1"}, {"-7", " 12 ", "1.000"}},
        {TipoItemParam::Numero, "1", {"abc", "1,2,3x", "1e"}, {"1.234,56", "-0.5"}},
        {TipoItemParam::Valor, "0,50", {"x", "R$ 10", "10..20"}, {"1234.56", "10"}},
        {TipoItemParam::Data,
         "01/01/2020",
         {"abc", "31/02/2024", "15/13/2024", "2024"},
         {"29/02/2024", "2024-03-15"}},
        {TipoItemParam::DataHora, "", {"abc", "32/01/2024 10:00:00"}, {"15/03/2024 10:30:00", "15/03/2024"}},
        {TipoItemParam::MesAno, "01/2024", {"abc", "13/2024", "03/24"}, {"03/2024", "2024-11", "20/07/2024"}},
        {TipoItemParam::Ano, "2024", {"abc", "20x4"}, {"2023", "15/03/2022"}},
        {TipoItemParam::SimNao, "1", {"talvez", "2", "sim!"}, {"0", "1", "S", "Não"}},
    };
    for (const auto& c : casos) {
        // Both rounds are needed because the message starts with the caption when there is one and
        // with the alias otherwise.
        for (const bool comCaption : {true, false}) {
            TnpqPowerParam painel;
            auto& item = painel.AddParam(
                {.alias = "pX", .caption = comCaption ? "Campo X" : "", .tipo = c.tipo, .padrao = c.padrao});
            const std::string nome = comCaption ? "Campo X: " : "pX: ";
            // The refusals run first, while the item still holds its default. That is why the
            // default is the value expected after each one.
            for (const auto& texto : c.recusados) {
                SCOPED_TRACE(std::string(NomeTipoItem(c.tipo)) + " \"" + texto + "\"");
                try {
                    item.SetValue(texto);
                    // Records the failure and goes on, so the remaining texts of the list are
                    // still tried.
                    ADD_FAILURE() << "aceitou";
                } catch (const EnParam& e) {
                    // The exception carries the alias in both rounds, even when its message starts
                    // with the caption.
                    EXPECT_EQ(e.Item(), "pX");
                    // rfind with position 0 looks for the name at the very start of the message
                    // and nowhere else.
                    EXPECT_EQ(std::string(e.what()).rfind(nome, 0), 0u) << e.what();
                    EXPECT_NE(std::string(e.what()).find(texto), std::string::npos) << e.what();
                }
                EXPECT_EQ(item.GetAsString(), c.padrao);
            }
            for (const auto& texto : c.aceitos) {
                SCOPED_TRACE(std::string(NomeTipoItem(c.tipo)) + " \"" + texto + "\"");
                EXPECT_NO_THROW(item.SetValue(texto));
                // A yes/no item keeps "1"/"0" (LeituraTipadaCaiNoPadraoQuandoOTextoNaoSeLe); the others the
                // text.
                if (c.tipo == TipoItemParam::SimNao)
                    EXPECT_EQ(item.GetAsString(), item.GetAsBool() ? "1" : "0");
                else
                    EXPECT_EQ(item.GetAsString(), texto);
            }
            EXPECT_NO_THROW(item.SetValue(""));
            EXPECT_TRUE(item.Vazio());
        }
    }
    // A default the kind cannot read is a bad declaration.
    TnpqPowerParam painel;
    // The default goes through the same check as a set value, so the error appears when the item
    // is declared and not when it is first read.
    EXPECT_THROW(painel.AddParam({.alias = "pRuim", .tipo = TipoItemParam::Data, .padrao = "hoje"}), EnParam);
    // Free kinds take any text.
    auto& texto = painel.AddParam({.alias = "pTexto", .tipo = TipoItemParam::Texto});
    EXPECT_NO_THROW(texto.SetValue("abc 31/02/2024"));
}

TEST(TnpqPowerParam, GravaDatasEInteirosNaFormaDoTipo) {
    TnpqPowerParam painel;
    // These references are used after more items are added, so adding an item must not move the
    // existing ones in memory.
    auto& data = painel.AddParam({.alias = "pData", .tipo = TipoItemParam::Data});
    auto& mesAno = painel.AddParam({.alias = "pMesAno", .tipo = TipoItemParam::MesAno});
    auto& ano = painel.AddParam({.alias = "pAno", .tipo = TipoItemParam::Ano});
    auto& dataHora = painel.AddParam({.alias = "pDataHora", .tipo = TipoItemParam::DataHora});
    // One leap day written through four kinds shows that the text follows the item's kind, not the
    // date given.
    const Data d(2024, 2, 29);
    data.SetAsDate(d);
    mesAno.SetAsDate(d);
    ano.SetAsDate(d);
    dataHora.SetAsDate(d);
    EXPECT_EQ(data.GetAsString(), "29/02/2024");
    EXPECT_EQ(mesAno.GetAsString(), "02/2024");
    EXPECT_EQ(ano.GetAsString(), "2024");
    EXPECT_EQ(dataHora.GetAsString(), "29/02/2024 00:00:00");
    // The text "02/2024" has no day, so the 29th is lost and the date reads back as the 1st.
    EXPECT_EQ(mesAno.GetAsDate(), Data(2024, 2, 1));
    // A null date is written as empty text, which makes the item count as empty.
    data.SetAsDate(Data());
    EXPECT_EQ(data.GetAsString(), "");
    EXPECT_TRUE(data.Vazio());

    auto& n = painel.AddParam({.alias = "pN", .tipo = TipoItemParam::Inteiro});
    n.SetAsInteger(-15);
    EXPECT_EQ(n.GetAsString(), "-15");
    // Blanks alone also count as empty.
    n.SetAsString("  ");
    EXPECT_TRUE(n.Vazio());
}

TEST(TnpqPowerParam, DicionarioDaCaptionTipoListaTamanhoEConsulta) {
    TnpqPowerParam painel;
    // Alias and dictionary name are all that is declared, so the caption, hint, kind, size and
    // lookup checked below come from the entry.
    const auto& empresa = painel.AddParam({.alias = "pCodigoEmpresa", .dicionario = "CODIGOEMPRESA"});
    EXPECT_EQ(empresa.Caption(), "Empresa");
    EXPECT_EQ(empresa.Hint(), "Informe o código da empresa");
    EXPECT_EQ(empresa.Tipo(), TipoItemParam::Inteiro);
    EXPECT_EQ(empresa.Tamanho(), 4);
    EXPECT_EQ(empresa.Consulta().classe, "NurexDCEmpresa");
    EXPECT_EQ(empresa.Consulta().camposChave, "CodigoEmpresa");

    // What the item declares wins over the entry.
    const auto& estab = painel.AddParam({.alias = "pCodigoEstab",
                                         .caption = "Filiais",
                                         .tipo = TipoItemParam::Inclusao,
                                         .dicionario = "CODIGOESTAB"});
    EXPECT_EQ(estab.Caption(), "Filiais");
    EXPECT_EQ(estab.Tipo(), TipoItemParam::Inclusao);
    // The merge goes property by property: the declared caption and kind replace the entry's, and
    // the lookup, which was not declared, still comes from it.
    EXPECT_EQ(estab.Consulta().classe, "NurexDCEstab");

    // Pairs a dictionary entry with the kind an item must take from it when it declares none.
    struct Caso {
        const char* dicionario;
        TipoItemParam tipo;
    };
    for (const auto& c :
         {Caso{"DICSIMNAO", TipoItemParam::SimNao}, Caso{"DICDATA", TipoItemParam::Data},
          Caso{"DICDATAMESANO", TipoItemParam::MesAno}, Caso{"DICANO", TipoItemParam::Ano},
          Caso{"DICVALOR", TipoItemParam::Valor}, Caso{"DICSTR500", TipoItemParam::Texto},
          Caso{"DICARQUIVOABRIR", TipoItemParam::ArquivoAbrir},
          Caso{"DICARQUIVOSALVAR", TipoItemParam::ArquivoSalvar}, Caso{"DICDIRETORIO", TipoItemParam::Pasta},
          Caso{"DICIDIOMAGOOGLE", TipoItemParam::Combo}, Caso{"DICIDKAF", TipoItemParam::Inclusao}}) {
        SCOPED_TRACE(c.dicionario);
        // The alias is built from the entry's name, because the items share one panel and a
        // repeated alias would throw. The options check below finds its item by such an alias,
        // pDICSIMNAO.
        EXPECT_EQ(
            painel.AddParam({.alias = std::string("p") + c.dicionario, .dicionario = c.dicionario}).Tipo(),
            c.tipo);
    }
    // This item declared no listaValores, yet it offers two options, with "Sim" first.
    const auto opcoes = painel.Param("pDICSIMNAO").Opcoes();
    ASSERT_EQ(opcoes.size(), 2u);
    EXPECT_EQ(opcoes[0].caption, "Sim");
    EXPECT_EQ(opcoes[0].valor, "1");
    EXPECT_EQ(opcoes[1].valor, "0");
    // With neither a kind nor a dictionary entry, an item is plain text.
    EXPECT_EQ(painel.AddParam({.alias = "pSemTipo"}).Tipo(), TipoItemParam::Texto);
    EXPECT_THROW(painel.AddParam({.alias = "pRuim", .dicionario = "DICQUENAOEXISTE"}), ENError);
}

// An inclusion text and whether an item with numeric codes must take it.
struct CasoInclusao {
    const char* texto;
    bool aceito;
};

TEST(TnpqPowerParam, TextoDeInclusaoValidadoAoGravar) {
    // The form is codes separated by ";", where a part may be a range written "first..last". Empty
    // parts are ignored, so "1;;2;" passes, and so does an empty text. A range needs both ends in
    // ascending order: "5..5" passes, while "1..", "..3", "5..3" and "1..2..3" do not. A comma or
    // a hyphen does not separate codes, and one bad part refuses the whole text, as in "1; x ;2".
    const std::vector<CasoInclusao> numericos = {
        {"", true},      {"1", true},        {"1;3..7;10", true}, {" 1 ; 2 ", true},
        {"1;;2;", true}, {"007..9", true},   {"5..5", true},      {"1..", false},
        {"..3", false},  {"a", false},       {"5..3", false},     {"3-5", false},
        {"1,5", false},  {"1..2..3", false}, {"1; x ;2", false},  {"1 OR 1=1", false},
    };
    for (const auto& c : numericos) {
        SCOPED_TRACE(std::string("\"") + c.texto + "\"");
        TnpqPowerParam painel;
        // The default "9" is a known value to find again after a refusal.
        auto& item = painel.AddParam(
            {.alias = "pCodigoEstab", .caption = "Filiais", .tipo = TipoItemParam::Inclusao, .padrao = "9"});
        if (c.aceito) {
            EXPECT_NO_THROW(item.SetValue(c.texto));
            // The text is kept as written, blanks and leading zeros included; it is checked but
            // not rewritten.
            EXPECT_EQ(item.GetAsString(), c.texto);
            continue;
        }
        try {
            item.SetValue(c.texto);
            FAIL() << "aceitou";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Item(), "pCodigoEstab");
            EXPECT_EQ(std::string(e.what()).rfind("Filiais: ", 0), 0u) << e.what();
        }
        EXPECT_EQ(item.GetAsString(), "9");
    }

    // A lookup over a text key takes text codes.
    TnpqPowerParam painel;
    auto& texto =
        painel.AddParam({.alias = "pIdioma", .tipo = TipoItemParam::Inclusao, .dicionario = "DICSTR500"});
    EXPECT_NO_THROW(texto.SetValue("AB..CZ;X"));
    // Text codes follow the same range rule: "AB..CZ" has both ends, "A.." lacks one.
    EXPECT_THROW(texto.SetValue("A.."), EnParam);
    // A bad default is a bad declaration.
    EXPECT_THROW(painel.AddParam({.alias = "pRuim", .tipo = TipoItemParam::Inclusao, .padrao = "1.."}),
                 EnParam);
}

TEST(TnpqPowerParam, CheckListAgrupadoNaoMarcaTitulos) {
    TnpqPowerParam painel;
    // In a grouped list an entry without "*" is a title and one with "*" is an option. The part
    // after "=" is the value, and without it the caption serves as the value too: "*Outros" gives
    // Outros=Outros, while "Passivo=P" is a title whose value is P.
    auto& contas =
        painel.AddParam({.alias = "pContas",
                         .tipo = TipoItemParam::CheckListAgrupado,
                         .listaValores = "Ativo;*Caixa=1;*Bancos=2;Passivo=P;*Fornecedores=3;*Outros"});
    const auto opcoes = contas.Opcoes();
    ASSERT_EQ(opcoes.size(), 6u);
    Textos vistas;
    // Builds one text per entry, with "#" in front of titles, so order, caption, value and title
    // flag are compared together.
    for (const auto& o : opcoes)
        vistas.push_back((o.titulo ? "#" : "") + o.caption + "=" + o.valor);
    EXPECT_EQ(vistas, (Textos{"#Ativo=Ativo", "Caixa=1", "Bancos=2", "#Passivo=P", "Fornecedores=3",
                              "Outros=Outros"}));

    contas.SetValue("1;3;Outros");
    EXPECT_EQ(contas.Marcados(), (Textos{"1", "3", "Outros"}));
    // Titles are recognised by their value, hence "P" and not "Passivo". In "1;P" the valid 1 does
    // not help: the whole text is refused and the earlier marks stay.
    for (const char* titulo : {"Ativo", "1;P"}) {
        SCOPED_TRACE(titulo);
        try {
            contas.SetValue(titulo);
            FAIL() << "marcou um título";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Item(), "pContas");
        }
        EXPECT_EQ(contas.GetAsString(), "1;3;Outros");
    }

    // The default "M; I;" gives two marks: the blank is trimmed and the final ";" adds no empty
    // one. In this plain kind an entry without "*" is an option, not a title.
    auto& simples = painel.AddParam({.alias = "pOrigens",
                                     .tipo = TipoItemParam::CheckList,
                                     .padrao = "M; I;",
                                     .listaValores = "Manual=M;Importado=I"});
    EXPECT_EQ(simples.Marcados(), (Textos{"M", "I"}));
    EXPECT_FALSE(simples.Opcoes()[0].titulo);
}

TEST(TnpqPowerParam, EventosDeAlteracaoSaidaEDefinicao) {
    TnpqPowerParam painel;
    Textos eventos;
    // Runs while the item is being added and receives its definition by reference, so what it
    // changes ends up in the item: the empty hint becomes "Informe Valor A". It has to be set
    // before AddParam to see the item.
    painel.SetOnConfigurarFieldDef([&](ItemParam& def) {
        eventos.push_back("def " + def.alias);
        if (def.hint.empty()) def.hint = "Informe " + def.caption;
    });
    painel.SetOnParamChange(
        [&](TnpqParamItem& item) { eventos.push_back("change " + item.Alias() + "=" + item.GetAsString()); });
    painel.SetOnParamExit([&](TnpqParamItem& item) { eventos.push_back("exit " + item.Alias()); });

    // Taking the default raises no change event, as the list of events below shows.
    auto& a = painel.AddParam({.alias = "pA", .caption = "Valor A", .padrao = "x"});
    EXPECT_EQ(a.Hint(), "Informe Valor A");
    a.SetValue("x"); // unchanged: no change event
    a.SetValue("y");
    painel.ParamExit("PA");
    EXPECT_THROW(painel.ParamExit("pZ"), ENError);
    // Events carry the declared alias, "pA", although ParamExit was called with "PA". The unknown
    // alias threw and added no event.
    EXPECT_EQ(eventos, (Textos{"def pA", "change pA=y", "exit pA"}));

    // The setter hands back the handler that was there, to chain or unbind it.
    auto anterior = painel.SetOnParamChange(nullptr);
    ASSERT_TRUE(anterior);
    // With the handler unbound the value still changes, but the list stays at three events.
    a.SetValue("z");
    EXPECT_EQ(eventos.size(), 3u);
}

TEST(TnpqPowerParam, RegrasAplicadasAoConfigurarEAcadaValor) {
    TnpqPowerParam painel;
    painel.AddParam({.alias = "pRelacionarEstab", .tipo = TipoItemParam::SimNao, .padrao = "0"});
    // Rules are expressions over other items' aliases. This item is enabled and required while
    // pRelacionarEstab is 1 and cleared while it is 0. The mask is an expression as well, so a
    // fixed mask needs its own inner quotes.
    painel.AddParam({.alias = "pCodigoEstab",
                     .tipo = TipoItemParam::Inclusao,
                     .regras = {.habilitado = "IGUAL(pRelacionarEstab, 1)",
                                .requerido = "IGUAL(pRelacionarEstab, 1)",
                                .limpar = "IGUAL(pRelacionarEstab, 0)",
                                .mascara = "\"9;9\""}});
    painel.AddParam({.alias = "pDataInicial", .tipo = TipoItemParam::Data});
    painel.AddParam(
        {.alias = "pDataFinal", .tipo = TipoItemParam::Data, .regras = {.valorProposto = "pDataInicial"}});
    auto& estab = painel.Param("pCodigoEstab");
    // Before AvaliarRegras nothing runs.
    EXPECT_TRUE(estab.Habilitado());
    // Evaluates the rules with the current values and turns them on: from here a SetValue on one
    // item updates the items whose rules refer to it, with no further call.
    painel.AvaliarRegras();
    EXPECT_FALSE(estab.Habilitado());
    EXPECT_FALSE(estab.Requerido());
    EXPECT_EQ(estab.Mascara(), "9;9");
    // EstadoRegra gives by alias the same state that the item itself reports.
    EXPECT_EQ(painel.EstadoRegra("pCodigoEstab").habilitado, false);

    painel.Param("pRelacionarEstab").SetValue("1");
    EXPECT_TRUE(estab.Habilitado());
    EXPECT_TRUE(estab.Requerido());
    estab.SetValue("1;2");
    // Going back to 0 disables the item and also runs its clearing rule, so the "1;2" just set is
    // gone.
    painel.Param("pRelacionarEstab").SetValue("0");
    EXPECT_FALSE(estab.Habilitado());
    EXPECT_EQ(estab.GetAsString(), "");

    // A proposed value only fills an empty item; dates go back in the item's own form.
    painel.Param("pDataInicial").SetValue("2024-05-01");
    // pDataInicial was given as 2024-05-01, and the proposal arrives in the day-first form of a
    // date item.
    EXPECT_EQ(painel.Param("pDataFinal").GetAsString(), "01/05/2024");
    painel.Param("pDataFinal").SetValue("31/05/2024");
    painel.Param("pDataInicial").SetValue("02/05/2024");
    // pDataFinal already holds 31/05/2024, so the new start date proposes nothing.
    EXPECT_EQ(painel.Param("pDataFinal").GetAsString(), "31/05/2024");

    // An item added later has its rules run at once; a bad rule names the item.
    auto& tardio = painel.AddParam({.alias = "pTardio", .regras = {.visivel = "IGUAL(pRelacionarEstab, 1)"}});
    EXPECT_FALSE(tardio.Visivel());
    try {
        painel.AddParam({.alias = "pErrado", .regras = {.visivel = "IGUAL(pRelacionarEstab, "}});
        FAIL() << "regra inválida";
    } catch (const ERegraInvalida& e) {
        EXPECT_NE(std::string(e.what()).find("pErrado"), std::string::npos) << e.what();
    }
    // The item whose rule could not be read is not left in the panel.
    EXPECT_FALSE(painel.TemParam("pErrado"));
}

TEST(TnpqPowerParam, FiltroDaConsultaComCondicaoDaUnidade) {
    TnpqPowerParam painel;
    std::string extra;
    // The callback captures the text by reference and is asked again on each FiltroConsulta, so
    // changing the variable is enough to change the filter.
    auto& conta = painel.AddParam({.alias = "pContaCtb",
                                   .dicionario = "CONTACTB",
                                   .consulta = {.classe = "VornDCPlanoEspec",
                                                .camposChave = "CodigoEmpresa;ContaCtb",
                                                .filtroExtra = [&] { return extra; }}});
    // An empty extra condition adds nothing, not even an "and".
    EXPECT_EQ(conta.FiltroConsulta("CODIGOEMPRESA = 1"), "CODIGOEMPRESA = 1");
    extra = "TIPOCONTA = 2";
    // The parentheses keep an "or" inside the extra condition from taking over the caller's part.
    // With no caller's filter, as in the next check, they are not needed and are left out.
    EXPECT_EQ(conta.FiltroConsulta("CODIGOEMPRESA = 1"), "CODIGOEMPRESA = 1 and (TIPOCONTA = 2)");
    EXPECT_EQ(conta.FiltroConsulta(), "TIPOCONTA = 2");
    // Without a lookup the caller's filter comes back unchanged.
    EXPECT_EQ(painel.AddParam({.alias = "pSemConsulta"}).FiltroConsulta("A = 1"), "A = 1");
}

TEST(TnpqPowerParam, DescricaoParaOClienteWeb) {
    TnpqPowerParam painel("Gerar Saldos");
    painel.AddParam({.alias = "pTipoSaldo",
                     .caption = "Tipo Saldo",
                     .hint = "Selecione o tipo",
                     .tipo = TipoItemParam::Combo,
                     .padrao = "0",
                     .requerido = true,
                     .listaValores = "Societário=0;Fiscal=1",
                     .grupoNome = "Saldo",
                     .grupoLinha = 1,
                     .grupoColuna = 2,
                     .posicao = 3});
    painel.AddParam(
        {.alias = "pArquivo", .tipo = TipoItemParam::ArquivoAbrir, .filtroArquivo = "Texto|*.txt"});
    painel.AddParam({.alias = "pHandle", .tipo = TipoItemParam::Oculto});
    const auto j = painel.ParaJson();
    EXPECT_EQ(j["caption"], "Gerar Saldos");
    // The items are read by index below, in the order they were declared, so a wrong count has to
    // stop the test.
    ASSERT_EQ(j["itens"].size(), 3u);
    const auto& tipo = j["itens"][0];
    EXPECT_EQ(tipo["alias"], "pTipoSaldo");
    EXPECT_EQ(tipo["caption"], "Tipo Saldo");
    EXPECT_EQ(tipo["hint"], "Selecione o tipo");
    EXPECT_EQ(tipo["tipo"], "combo");
    // No value was set, so the description carries the default as the current value.
    EXPECT_EQ(tipo["valor"], "0");
    EXPECT_EQ(tipo["requerido"], true);
    // Visible and enabled were not declared and there are no rules: both are true for a combo,
    // whereas the hidden item below goes out with visible false because of its kind.
    EXPECT_EQ(tipo["visivel"], true);
    EXPECT_EQ(tipo["habilitado"], true);
    EXPECT_EQ(tipo["lista"], nlohmann::json::parse(R"([{"caption":"Societário","valor":"0","titulo":false},
                                                       {"caption":"Fiscal","valor":"1","titulo":false}])"));
    EXPECT_EQ(tipo["grupo"], nlohmann::json::parse(R"({"nome":"Saldo","linha":1,"coluna":2})"));
    EXPECT_EQ(tipo["posicao"], 3);
    // The key is absent, not empty, for an item that declares no file filter, so the client has to
    // test for it.
    EXPECT_FALSE(tipo.contains("filtroArquivo"));
    EXPECT_EQ(j["itens"][1]["filtroArquivo"], "Texto|*.txt");
    EXPECT_EQ(j["itens"][2]["tipo"], "oculto");
    EXPECT_EQ(j["itens"][2]["visivel"], false);
}

TEST(TnpqPowerParam, ConfiguracaoDeJobPorItem) {
    TnpqPowerParam painel;
    painel.AddParam({.alias = "pArquivo", .tipo = TipoItemParam::ArquivoAbrir, .requerido = true});
    painel.AddParam({.alias = "pFormato", .padrao = "1"});
    painel.AddParam({.alias = "pHandle", .tipo = TipoItemParam::Oculto});
    // One configuration per item, in declaration order. The hidden item is listed too, marked as
    // not shown, so its value is not lost to the job.
    const auto configs = painel.ConfigsJob();
    ASSERT_EQ(configs.size(), 3u);
    EXPECT_EQ(configs[0].alias, "pArquivo");
    EXPECT_TRUE(configs[0].requerido);
    EXPECT_TRUE(configs[0].exibido);
    EXPECT_TRUE(configs[0].opcao);
    EXPECT_EQ(configs[1].padrao, "1");
    EXPECT_FALSE(configs[1].requerido);
    EXPECT_FALSE(configs[2].exibido);
}

TEST(TnpqPowerParam, ValoresGuardadosExigemASecao) {
    // The panel is built with a caption alone and is not told where its values are kept, so
    // saving, loading and clearing them each throw ENError.
    TnpqPowerParam painel("Sem classe");
    painel.AddParam({.alias = "pA"});
    EXPECT_THROW(painel.DisplayParamsSave(), ENError);
    EXPECT_THROW(painel.DisplayParamsLoad(), ENError);
    EXPECT_THROW(painel.LimparParamsINI(), ENError);
}

} // namespace
} // namespace fw
