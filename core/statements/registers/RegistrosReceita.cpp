// The revenue registers: the revenue groups (GRURECEITA), and revenues per standard chart (PLPADRECEITA,
// lines PLPADRECEITASEQ) and per company (PLESPRECEITA, lines PLESPRECEITASEQ). A line names an account with
// its balance and operation.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

constexpr const char* kCategoriaReceitas = "10 Cadastros\\110 Demonstrações Contábeis\\40 Receitas";
// Category of the two line registers. kCategoriaDCReceitas repeats this path and adds one level
// for the consultations, so both texts have to change together if the path moves.
constexpr const char* kCategoriaSeqReceitas = "01 Cadastros\\09 Demonstrações Contábeis\\10 Receitas";
constexpr const char* kCategoriaDCReceitas =
    "01 Cadastros\\09 Demonstrações Contábeis\\10 Receitas\\00 Consultas";

// Both header levels share these fields. `dono` is the first key field, the chart or the company,
// and `especifico` switches two things: the origin field is added, and the code is no longer
// auto-incremented, because TVornDMRegistroEspecifico::ProporCodigo proposes it above the chart's
// interval.
std::vector<fw::CampoTela> CamposCabecalhoReceitas(const char* dono, const char* mensagemCodigo,
                                                   bool especifico) {
    // The upper limit of CODIGORECEITA goes together with maximoEspecifico in DescricaoReceitas,
    // both 9999. Raising only the description would let ProporCodigo propose 10000, which lies
    // outside this field's range. On the standard level the chart's interval narrows the range
    // further when the row is validated.
    std::vector<fw::CampoTela> campos{
        {.nome = dono, .required = true},
        {.nome = "CODIGORECEITA",
         .definicao = TnFieldDefinicao{.caption = "Receita",
                                       .tipo = TipoCampo::Smallint,
                                       .tamanho = 4,
                                       .required = true,
                                       .minimo = Variant(1),
                                       .maximo = Variant(9999),
                                       .mensagemErro = mensagemCodigo,
                                       .autoIncrementar = !especifico}},
        {.nome = "DESCRRECEITA",
         .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Texto, 50),
         .definicao = TnFieldDefinicao{.caption = "Descrição",
                                       .hint = "Informe a descrição para a receita",
                                       .tipo = TipoCampo::String,
                                       .tamanho = 50,
                                       .required = true}},
        {.nome = "CODIGOGRURECEITA",
         .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
         .definicao = TnFieldDefinicao{.caption = "Grupo de Receitas",
                                       .tipo = TipoCampo::Smallint,
                                       .tamanho = 4,
                                       .required = true,
                                       .classeConsulta = "VornDCGruReceita",
                                       .classeCadastro = "VornDMGruReceita",
                                       .camposChave = "CODIGOGRURECEITA",
                                       .camposLigacao = "CODIGOGRURECEITA",
                                       .campoResultado = "DESCRGRURECEITA"}}};
    // The numbers in the list are those TVornDMRegistroEspecifico compares and writes: 0 when a
    // delete becomes a deactivation, 1 for a copy that must exist in the chart, 2 for the
    // company's own row. Standard rows carry no origin, so the field is declared for the company
    // level only.
    if (especifico)
        campos.push_back(
            {.nome = "ORIGEMDADO",
             .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
             .definicao = TnFieldDefinicao{
                 .caption = "Situação",
                 .hint = "Informe a situação da receita, use Desativada para a receita não ser mais "
                         "atualizada",
                 .tipo = TipoCampo::Smallint,
                 .required = true,
                 .padrao = Variant(2),
                 .listaValores = "Desativada=0;Receita Padrão=1;Receita Específica=2"}});
    return campos;
}

// The owner and the revenue code are hidden because the header declarations link the lines by
// these two fields. `dicionarioConta` changes only the dictionary entry of the account; the field
// is CONTACTB on both levels, so code that handles lines can use one name.
std::vector<fw::CampoTela> CamposLinhaReceitas(const char* dono, const char* dicionarioConta) {
    // The defaults make a new line add the account's movement: TIPOSALDO 2 and OPERACAO 1. A line
    // that subtracts the current balance holds 5 and 2 instead.
    return {
        {.nome = dono, .required = true, .visible = false},
        {.nome = "CODIGORECEITA",
         .definicao =
             TnFieldDefinicao{
                 .caption = "Receita", .tipo = TipoCampo::Smallint, .required = true, .visible = false}},
        {.nome = "SEQ",
         .definicao = TnFieldDefinicao{.caption = "Sequência",
                                       .tipo = TipoCampo::Smallint,
                                       .required = true,
                                       .minimo = Variant(1),
                                       .autoIncrementar = true}},
        {.nome = "CONTACTB", .dicionario = dicionarioConta, .required = true},
        ListaRegistroPadraoEmpresa("TIPOSALDO", "Tipo do Saldo",
                                   "Informe qual o valor a ser usado no cálculo, referente a conta contábil",
                                   "Saldo Anterior=1;Movimento=2;Débito=3;Crédito=4;Saldo Atual=5", 2),
        ListaRegistroPadraoEmpresa("OPERACAO", "Operação", "Informe a operação à ser realizada com o saldo",
                                   "Somar=1;Diminuir=2", 1)};
}

// The consultations of all five registers are built here, so they share one category, the same
// order and controlaDireito off. `indices` is taken by value so that the lists written in the
// declarations can be moved into the result.
fw::ConsultaTela ConsultaReceitas(const char* classe, const char* caption,
                                  std::vector<fw::IndiceTela> indices) {
    return {.classe = classe,
            .menus = {{.categoria = kCategoriaDCReceitas,
                       .caption = caption,
                       .ordem = 1,
                       .controlaDireito = false}},
            .indices = std::move(indices)};
}

// The key holds neither chart nor company, so one set of groups serves the revenues of both
// levels, which refer to it by CODIGOGRURECEITA. It has no lines and no origin, and is registered
// with the default module of RegistrarCadastro.
const fw::DeclaracaoTela kDeclGruReceita{
    .tabela = "GRURECEITA",
    .chave = "CODIGOGRURECEITA",
    .campos = {{.nome = "CODIGOGRURECEITA",
                .definicao = TnFieldDefinicao{.caption = "Grupo",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(9999),
                                              .mensagemErro = "Código do grupo receitas inválido!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRGRURECEITA",
                .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Texto, 50),
                .definicao = TnFieldDefinicao{.caption = "Descrição",
                                              .hint = "Informe a descrição para o grupo de receitas",
                                              .tipo = TipoCampo::String,
                                              .tamanho = 50,
                                              .required = true}}},
    .menus =
        {{.categoria = kCategoriaReceitas, .caption = "Grupo de Receitas", .ordem = 10, .separador = true}},
    .consulta = ConsultaReceitas("TVornDCGruReceita", "Grupo de Receitas",
                                 {{.nome = "Descrição do Grupo", .campos = "DESCRGRURECEITA"}}),
};

// The detail class is given as text and has to equal the name under which the line module is
// registered below. Both link fields are needed, since the key allows the same revenue code in
// several charts.
const fw::DeclaracaoTela kDeclPlPadReceita{
    .tabela = "PLPADRECEITA",
    .chave = "CODIGOPADRAO;CODIGORECEITA",
    .campos = CamposCabecalhoReceitas("CODIGOPADRAO", "Código da receita padrão inválido!", false),
    .detalhes = {{.classe = "TVornDMPlPadReceitaSeq", .camposLigacao = "CODIGOPADRAO;CODIGORECEITA"}},
    .textoConfirmacaoExclusao = "Confirma a exclusão da receita Padrão?",
    .menus = {{.categoria = kCategoriaReceitas, .caption = "Receitas Plano Padrão", .ordem = 20}},
    .consulta = ConsultaReceitas("TVornDCPlPadReceita", "Receitas Plano Padrão",
                                 {{.nome = "Descrição", .campos = "CODIGOPADRAO;DESCRRECEITA"}}),
};

// verificaSelecao names the session parameter that TVornDMRegistroEspecifico::CarregarPadrao falls
// back on when the row has no company. With the company in the key, two companies can each hold
// their copy of the same standard revenue, such as code 300.
const fw::DeclaracaoTela kDeclPlEspReceita{
    .tabela = "PLESPRECEITA",
    .chave = "CODIGOEMPRESA;CODIGORECEITA",
    .campos = CamposCabecalhoReceitas("CODIGOEMPRESA", "Código da receita inválido!", true),
    .detalhes = {{.classe = "TVornDMPlEspReceitaSeq", .camposLigacao = "CODIGOEMPRESA;CODIGORECEITA"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = "Confirma a exclusão da receita Específica?",
    .menus = {{.categoria = kCategoriaReceitas, .caption = "Receitas Plano Específico", .ordem = 30}},
    .consulta = ConsultaReceitas(
        "TVornDCPlEspReceita", "Receitas Plano Específico",
        {{.nome = "Descrição", .campos = "DESCRRECEITA"}, {.nome = "Receita", .campos = "CODIGORECEITA"}}),
};

const fw::DeclaracaoTela kDeclPlPadReceitaSeq{
    .tabela = "PLPADRECEITASEQ",
    .caption = "Receitas Plano Padrão Sequência",
    .chave = "CODIGOPADRAO;CODIGORECEITA;SEQ",
    .campos = CamposLinhaReceitas("CODIGOPADRAO", "CONTACTBPADRAO"),
    .menus = {{.categoria = kCategoriaSeqReceitas,
               .caption = "Receitas Plano Padrão Sequência",
               .ordem = 1,
               .acaoPai = "actTVornDMPlPadReceita"}},
    .consulta = ConsultaReceitas(
        "TVornDCPlPadReceitaSeq", "Receitas Plano Padrão Sequência",
        {{.nome = "Conta Contábil", .campos = "CONTACTB"}, {.nome = "Receita Sequência", .campos = "SEQ"}}),
};

// Here the account uses the dictionary entry CONTACTB instead of CONTACTBPADRAO. Rows of this
// table can also disappear without a delete on the company level:
// TVornDMRegistroPadrao::SincroDeletar removes the lines of the companies' copies.
const fw::DeclaracaoTela kDeclPlEspReceitaSeq{
    .tabela = "PLESPRECEITASEQ",
    .caption = "Receitas Plano Específico Sequência",
    .chave = "CODIGOEMPRESA;CODIGORECEITA;SEQ",
    .campos = CamposLinhaReceitas("CODIGOEMPRESA", "CONTACTB"),
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kCategoriaSeqReceitas,
               .caption = "Receitas Plano Específico Sequência",
               .ordem = 1,
               .acaoPai = "actTVornDMPlEspReceita"}},
    .consulta = ConsultaReceitas(
        "TVornDCPlEspReceitaSeq", "Receitas Plano Específico Sequência",
        {{.nome = "Conta Contábil", .campos = "CONTACTB"}, {.nome = "Receita Sequência", .campos = "SEQ"}}),
};

} // namespace

const DescricaoRegistroPadraoEmpresa& DescricaoReceitas() {
    // A local static is built on the first call, so the lookup by table works whatever the order
    // in which units initialise their globals, and the reference stays valid for the modules that
    // keep it. The table names must match `tabela` in the declarations above.
    // origemPropriaNaInsercao keeps its default of true, so a new company revenue gets origin 2
    // even where the company follows a chart.
    static const DescricaoRegistroPadraoEmpresa descricao{
        .tabelaPadrao = "PLPADRECEITA",
        .tabelaEspecifica = "PLESPRECEITA",
        .tabelaSeqPadrao = "PLPADRECEITASEQ",
        .tabelaSeqEspecifica = "PLESPRECEITASEQ",
        .campoCodigo = "CODIGORECEITA",
        .campoDescricao = "DESCRRECEITA",
        .msgForaIntervaloPadrao =
            "O código da receita padrão deve estar dentro do intervalo de códigos do plano padrão!",
        .msgNaoUsaPadrao = "A empresa não utiliza plano padrão: a receita não pode ser uma Receita Padrão!",
        .msgNovoNoIntervalo = "O código de uma receita específica deve ficar acima do intervalo de códigos "
                              "do plano padrão da empresa!",
        .msgPadraoForaIntervalo =
            "O código da receita padrão está fora do intervalo de códigos do plano padrão!",
        .msgPadraoInexistente = "A receita padrão não existe no plano padrão da empresa!",
        .msgDesativado = "A receita pertence ao plano padrão: ela foi desativada em vez de excluída.",
        .msgFalhaExcluir = "Não foi possível excluir a receita!",
        .msgIntervaloGrande = {},
        .maximoEspecifico = 9999,
    };
    return descricao;
}

// These objects register the modules as a side effect of their construction. Globals of one unit
// are initialised in the order of their definition, so the registrations have to stay below the
// declarations they receive.
static const fw::RegistrarCadastro<> regDMGruReceita{"TVornDMGruReceita", kDeclGruReceita};
// The header module classes look up their description by the declaration's table and throw when
// there is none, so this registration and the next depend on DescricaoReceitas listing
// PLPADRECEITA and PLESPRECEITA.
static const fw::RegistrarCadastro<TVornDMRegistroPadrao> regDMPlPadReceita{"TVornDMPlPadReceita",
                                                                            kDeclPlPadReceita};
static const fw::RegistrarCadastro<TVornDMRegistroEspecifico> regDMPlEspReceita{"TVornDMPlEspReceita",
                                                                                kDeclPlEspReceita};
// One module class serves the lines of both levels: it looks up no description, and what differs
// between the levels is in the two declarations.
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlPadReceitaSeq{"TVornDMPlPadReceitaSeq",
                                                                            kDeclPlPadReceitaSeq};
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlEspReceitaSeq{"TVornDMPlEspReceitaSeq",
                                                                            kDeclPlEspReceitaSeq};

} // namespace vorn
