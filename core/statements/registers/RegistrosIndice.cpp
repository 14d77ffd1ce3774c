// The ratio registers: ratios per standard chart (PLPADINDICE, lines PLPADINDICESEQ) and per company
// (PLESPINDICE, lines PLESPINDICESEQ). A line takes one balance of one account into the dividend or the
// divisor of its ratio.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// Declares the screens that maintain the ratios and their lines, once for the standard chart and
// once for a company, and registers each under the class name by which other declarations refer to
// it. Shared builders produce the field lists, so the two levels differ only in owner column, code
// limit, account dictionary and the status field that companies have. A header declaration names
// its line register as a detail and links it by owner and ratio code. DescricaoIndices hands the
// table names, key fields and messages of both levels to the code shared by registers of this
// kind. The list codes declared here are the values stored in the tables and used in the
// calculation, so they cannot be renumbered on their own.
constexpr const char* kCategoriaIndices = "10 Cadastros\\110 Demonstrações Contábeis\\30 Índices";
// The line registers and the queries share this branch, and the query path below only adds a level
// to it. The two header registers use the other root, "10 Cadastros".
constexpr const char* kCategoriaSeqIndices = "01 Cadastros\\09 Demonstrações Contábeis\\05 Índices";
constexpr const char* kCategoriaDCIndices =
    "01 Cadastros\\09 Demonstrações Contábeis\\05 Índices\\00 Consultas";

// Builds the code field with a range of 1 to `maximo`, so zero is refused on both levels. The
// caller gives the limit and its message: 9999 for the standard chart and 32767, the largest
// Smallint, for a company, whose own codes have to lie above the chart's interval.
fw::CampoTela CodigoIndice(std::int64_t maximo, const char* mensagem) {
    return {.nome = "CODIGOINDICE",
            .definicao = TnFieldDefinicao{.caption = "Índice",
                                          .tipo = TipoCampo::Smallint,
                                          .tamanho = 5,
                                          .required = true,
                                          .minimo = Variant(1),
                                          .maximo = Variant(static_cast<long long>(maximo)),
                                          .mensagemErro = mensagem}};
}

// Builds the header fields of either level; `dono` is the owner column and opens the list, as it
// opens the key. TIPORESULTADO and NUMERODECIMAL shape the result: 1 / 3 with type 2 and 2
// decimals is shown as 33,33%. The choice of decimals runs from 2 to 8, so a ratio cannot be set
// up as a whole number.
std::vector<fw::CampoTela> CamposCabecalhoIndices(const char* dono, fw::CampoTela codigo, bool especifico) {
    std::vector<fw::CampoTela> campos{
        {.nome = dono, .required = true},
        std::move(codigo),
        {.nome = "DESCRINDICE",
         .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Texto, 50),
         .definicao = TnFieldDefinicao{.caption = "Descrição",
                                       .hint = "Informe a descrição para o índice",
                                       .tipo = TipoCampo::String,
                                       .tamanho = 50,
                                       .required = true}},
        ListaRegistroPadraoEmpresa("TIPORESULTADO", "Tipo Resultado",
                                   "Informe o tipo do formato para o resultado do cálculo do índice",
                                   "Valor=1;Percentual=2", 1),
        ListaRegistroPadraoEmpresa("NUMERODECIMAL", "Número Casas Decimais",
                                   "Informe o número de casas decimais para o resultado do índice",
                                   "2=2;3=3;4=4;5=5;6=6;7=7;8=8", 2)};
    // Only a company's ratio has a status. A new one defaults to 2, specific to the company; 1
    // marks a ratio that comes from the standard chart, and 0 takes it out of the ratio statement
    // while its definition stays in the table.
    if (especifico)
        campos.push_back(
            {.nome = "ORIGEMDADO",
             .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
             .definicao = TnFieldDefinicao{
                 .caption = "Situação",
                 .hint = "Informe a situação do índice, use Desativado para o índice não ser mais "
                         "atualizado",
                 .tipo = TipoCampo::Smallint,
                 .required = true,
                 .padrao = Variant(2),
                 .listaValores = "Desativado=0;Índice Padrão=1;Índice Específico=2"}});
    // Added after the optional status so that the memo is the last field on both levels. It is
    // left out of the query.
    campos.push_back(
        {.nome = "OBSERVACAO",
         .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Memo),
         .definicao = TnFieldDefinicao{.caption = "Observação",
                                       .hint = "Informe uma observação quando necessário para o índice",
                                       .tipo = TipoCampo::Memo},
         .naConsulta = false});
    return campos;
}

std::vector<fw::CampoTela> CamposLinhaIndices(const char* dono, const char* dicionarioConta) {
    return {{.nome = dono, .required = true, .visible = false},
            {.nome = "CODIGOINDICE",
             .definicao =
                 TnFieldDefinicao{
                     .caption = "Índice", .tipo = TipoCampo::Smallint, .required = true, .visible = false}},
            {.nome = "SEQ",
             .definicao = TnFieldDefinicao{.caption = "Sequência",
                                           .tipo = TipoCampo::Smallint,
                                           .required = true,
                                           .minimo = Variant(1),
                                           .autoIncrementar = true}},
            ListaRegistroPadraoEmpresa(
                "TIPOINDICE", "Tipo",
                "Informe se o valor do saldo pertencerá ao dividendo (em cima) / divisor (em baixo)",
                "Divisor=1;Dividendo=2", 1),
            {.nome = "CONTACTB", .dicionario = dicionarioConta, .required = true},
            ListaRegistroPadraoEmpresa(
                "TIPOSALDO", "Tipo do Saldo",
                "Informe qual o valor a ser usado no cálculo, referente a conta contábil",
                "Saldo Anterior=1;Movimento=2;Débito=3;Crédito=4;Saldo Atual=5;Média Período ((SAN + "
                "SAT)/2)=6",
                5),
            ListaRegistroPadraoEmpresa("OPERACAO", "Operação",
                                       "Informe a operação à ser realizada com o saldo", "Somar=1;Diminuir=2",
                                       1)};
}

// The ratios of a standard chart, keyed by chart and code, so two charts can use the same code.
// The detail is found by the class name registered at the end, and its link fields are the leading
// part of the line table's key. The query's description index starts with the chart for the same
// reason as the key.
const fw::DeclaracaoTela kDeclPlPadIndice{
    .tabela = "PLPADINDICE",
    .chave = "CODIGOPADRAO;CODIGOINDICE",
    .campos = CamposCabecalhoIndices("CODIGOPADRAO", CodigoIndice(9999, "Código do índice padrão inválido!"),
                                     false),
    .detalhes = {{.classe = "TVornDMPlPadIndiceSeq", .camposLigacao = "CODIGOPADRAO;CODIGOINDICE"}},
    .textoConfirmacaoExclusao = "Confirma a exclusão do índice Padrão?",
    .menus = {{.categoria = kCategoriaIndices, .caption = "Índices Plano Padrão", .ordem = 10}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlPadIndice",
                                 .menus = {{.categoria = kCategoriaDCIndices,
                                            .caption = "Índices Plano Padrão",
                                            .ordem = 1,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Descrição", .campos = "CODIGOPADRAO;DESCRINDICE"}}},
};

// The ratios of a company, with the status field and the wider code range. It names CodigoEmpresa
// as the selection to verify, and its query indexes leave the company column out, unlike the
// standard chart's description index, which starts with the chart.
const fw::DeclaracaoTela kDeclPlEspIndice{
    .tabela = "PLESPINDICE",
    .chave = "CODIGOEMPRESA;CODIGOINDICE",
    .campos =
        CamposCabecalhoIndices("CODIGOEMPRESA", CodigoIndice(32767, "Código do índice inválido!"), true),
    .detalhes = {{.classe = "TVornDMPlEspIndiceSeq", .camposLigacao = "CODIGOEMPRESA;CODIGOINDICE"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = "Confirma a exclusão do índice Específico?",
    .menus = {{.categoria = kCategoriaIndices, .caption = "Índices Plano Específico", .ordem = 20}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlEspIndice",
                                 .menus = {{.categoria = kCategoriaDCIndices,
                                            .caption = "Índices Plano Específico",
                                            .ordem = 1,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Descrição", .campos = "DESCRINDICE"},
                                             {.nome = "Índice", .campos = "CODIGOINDICE"}}},
};

// SEQ completes the key, so one ratio can use the same account in several lines, for instance once
// in the dividend and once in the divisor. The account is described by the CONTACTBPADRAO
// dictionary entry although the column is CONTACTB, because it belongs to the standard chart and
// not to a company's.
const fw::DeclaracaoTela kDeclPlPadIndiceSeq{
    .tabela = "PLPADINDICESEQ",
    .caption = "Índices Plano Padrão Sequência",
    .chave = "CODIGOPADRAO;CODIGOINDICE;SEQ",
    .campos = CamposLinhaIndices("CODIGOPADRAO", "CONTACTBPADRAO"),
    .menus = {{.categoria = kCategoriaSeqIndices,
               .caption = "Índices Plano Padrão Sequência",
               .ordem = 1,
               .controlaDireito = false}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlPadIndiceSeq",
                                 .menus = {{.categoria = kCategoriaDCIndices,
                                            .caption = "Índices Plano Padrão Sequência",
                                            .ordem = 1,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"},
                                             {.nome = "Índice Sequência", .campos = "SEQ"}}},
};

// The company counterpart of the lines above, with accounts from the company's own chart. Its menu
// entry names the action of the ratio register as its parent; that text contains the class name
// TVornDMPlEspIndice, so renaming the class means changing it here as well.
const fw::DeclaracaoTela kDeclPlEspIndiceSeq{
    .tabela = "PLESPINDICESEQ",
    .caption = "Índices Plano Específico Sequência",
    .chave = "CODIGOEMPRESA;CODIGOINDICE;SEQ",
    .campos = CamposLinhaIndices("CODIGOEMPRESA", "CONTACTB"),
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kCategoriaSeqIndices,
               .caption = "Índices Plano Específico Sequência",
               .ordem = 1,
               .acaoPai = "actTVornDMPlEspIndice"}},
    .consulta = fw::ConsultaTela{.classe = "TVornDCPlEspIndiceSeq",
                                 .menus = {{.categoria = kCategoriaDCIndices,
                                            .caption = "Índices Plano Específico Sequência",
                                            .ordem = 1,
                                            .controlaDireito = false}},
                                 .indices = {{.nome = "Conta Contábil", .campos = "CONTACTB"},
                                             {.nome = "Índice Sequência", .campos = "SEQ"}}},
};

} // namespace

// Describes the ratios to the code shared by registers that exist on both levels: which tables
// pair up, which fields hold the code and the description, and what to tell the user when a rule
// is broken. The messages reflect the numbering rule: standard codes lie inside the chart's
// interval and a company's own codes above it. With an interval ending at 500, for example, a
// company's own ratio would start at 501.
const DescricaoRegistroPadraoEmpresa& DescricaoIndices() {
    // Built on the first call and kept for the life of the program. The returned reference
    // therefore stays valid, and a caller that runs during static initialisation does not depend
    // on the order in which source files are initialised.
    static const DescricaoRegistroPadraoEmpresa descricao{
        .tabelaPadrao = "PLPADINDICE",
        .tabelaEspecifica = "PLESPINDICE",
        .tabelaSeqPadrao = "PLPADINDICESEQ",
        .tabelaSeqEspecifica = "PLESPINDICESEQ",
        .campoCodigo = "CODIGOINDICE",
        .campoDescricao = "DESCRINDICE",
        .msgForaIntervaloPadrao =
            "O código do índice padrão deve estar dentro do intervalo de códigos do plano padrão!",
        .msgNaoUsaPadrao = "A empresa não utiliza plano padrão: o índice não pode ser um Índice Padrão!",
        .msgNovoNoIntervalo = "O código de um índice específico deve ficar acima do intervalo de códigos do "
                              "plano padrão da empresa!",
        .msgPadraoForaIntervalo =
            "O código do índice padrão está fora do intervalo de códigos do plano padrão!",
        .msgPadraoInexistente = "O índice padrão não existe no plano padrão da empresa!",
        .msgDesativado = "O índice pertence ao plano padrão: ele foi desativado em vez de excluído.",
        .msgFalhaExcluir = "Não foi possível excluir o índice!",
        .msgIntervaloGrande = "O código de contas final do plano de contas padrão utilizado nesta empresa, é "
                              "superior ao numero máximo "
                              "de registros permitido a serem cadastrados nesta tabela. Favor cadastrar o "
                              "índice desejado na rotina "
                              "\"Indices Plano Padrão\".",
    };
    return descricao;
}

// The registrations stand after the declarations they take, since objects at namespace scope in
// one source file are initialised in the order of their definition. Moving one above its
// declaration would hand over an object not yet built.
static const fw::RegistrarCadastro<TVornDMRegistroPadrao> regDMPlPadIndice{"TVornDMPlPadIndice",
                                                                           kDeclPlPadIndice};
// The company's ratios use a different class from the standard chart's, as they also carry a
// status and an origin.
static const fw::RegistrarCadastro<TVornDMRegistroEspecifico> regDMPlEspIndice{"TVornDMPlEspIndice",
                                                                               kDeclPlEspIndice};
// One class serves the lines of both levels; the declaration alone tells them apart. The
// registered name must match the detail class given in the header declaration.
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlPadIndiceSeq{"TVornDMPlPadIndiceSeq",
                                                                           kDeclPlPadIndiceSeq};
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlEspIndiceSeq{"TVornDMPlEspIndiceSeq",
                                                                           kDeclPlEspIndiceSeq};

} // namespace vorn
