// The accounting audit-rule registers: the rule groups (GRUAUDITORIA), and rules per standard chart
// (PLPADREGRAAUDCTB, lines PLPADREGRAAUDCTBSEQ) and per company (PLESPREGRAAUDCTB, lines
// PLESPREGRAAUDCTBSEQ). A line names an account of origin or of comparison with its balance and operation.

#include "core/statements/registers/RegistrosPadraoEmpresa.h"
#include "framework/dm/RegistrarCadastro.h"

namespace vorn {
namespace {

using fw::TipoCampo;
using fw::TnFieldDefinicao;
using fw::Variant;

// Menu paths use a backslash between levels, doubled here because C++ escapes it. The group and
// header screens sit under this path, the line screens under the second one, and ConsultaRegras
// puts the query screens under the third.
constexpr const char* kCategoriaRegras = "10 Cadastros\\80 Auditoria";
constexpr const char* kCategoriaSeqRegras = "01 Cadastros\\05 Auditoria";
constexpr const char* kCategoriaDCRegras = "01 Cadastros\\05 Auditoria\\00 Consultas";

// Builds the definition of the rule code for both header tables. The limit of 9999999999 has ten
// digits, matching the size of 10, and does not fit in 32 bits, hence Largeint and the LL suffix.
// The same limit is repeated as maximoEspecifico in DescricaoRegrasAuditoria, so the two have to
// change together.
TnFieldDefinicao CodigoRegra(bool automatico) {
    return {.caption = "Regra",
            .tipo = TipoCampo::Largeint,
            .tamanho = 10,
            .required = true,
            .minimo = Variant(1),
            .maximo = Variant(9999999999LL),
            .mensagemErro = "Código da regra de auditoria inválido!",
            .autoIncrementar = automatico};
}

// Builds the header fields for both levels, so a change here reaches the standard and the company
// screen alike. dono is the column that owns the rule, CODIGOPADRAO or CODIGOEMPRESA, and forms
// the key together with the rule code. especifico adds the situation field and turns automatic
// numbering off.
std::vector<fw::CampoTela> CamposCabecalhoRegras(const char* dono, bool especifico) {
    std::vector<fw::CampoTela> campos;
    // The situation exists only in the company table: 0 is a deactivated rule, 1 a copy of a
    // standard rule and 2 the company's own. The numbers are stored in ORIGEMDADO, so renumbering
    // the list would change the meaning of existing rows. The field is required, so a row whose
    // situation is still null cannot be posted.
    if (especifico)
        campos.push_back({.nome = "ORIGEMDADO",
                          .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
                          .definicao = TnFieldDefinicao{
                              .caption = "Situação",
                              .hint = "Informe a situação da regra, use Desativada para a regra não ser mais "
                                      "atualizada",
                              .tipo = TipoCampo::Smallint,
                              .required = true,
                              .listaValores = "Desativada=0;Regra Padrão=1;Regra Específica=2"}});
    campos.push_back({.nome = dono, .required = true});
    // The flag is inverted on purpose: a standard rule is numbered by the field itself, while a
    // company rule gets its code from the register class, which has to start above the interval of
    // the standard chart. With an interval ending at 800, the first company code is 801, which
    // plain numbering from 1 would not give.
    campos.push_back({.nome = "CODIGOREGRAAUDCTB", .definicao = CodigoRegra(!especifico)});
    // The length of 50 is given twice, once for the column and once for the input field. Raising
    // only the second would let the user type more than the column was declared to hold.
    campos.push_back({.nome = "DESCRREGRAAUDCTB",
                      .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Texto, 50),
                      .definicao = TnFieldDefinicao{.caption = "Descrição",
                                                    .hint = "Informe uma descrição para regra de auditoria",
                                                    .tipo = TipoCampo::String,
                                                    .tamanho = 50,
                                                    .required = true}});
    // The rule keeps just the code of its group. The lookup joins that code to the key of
    // GRUAUDITORIA and brings back DESCRGRUAUDITORIA for display, so renaming a group needs no
    // change in the rules.
    campos.push_back({.nome = "CODIGOGRUAUDITORIA",
                      .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Smallint),
                      .definicao = TnFieldDefinicao{.caption = "Grupo de Auditoria",
                                                    .tipo = TipoCampo::Smallint,
                                                    .tamanho = 4,
                                                    .required = true,
                                                    .classeConsulta = "VornDCGruAuditoria",
                                                    .classeCadastro = "VornDMGruAuditoria",
                                                    .camposChave = "CODIGOGRUAUDITORIA",
                                                    .camposLigacao = "CODIGOGRUAUDITORIA",
                                                    .campoResultado = "DESCRGRUAUDITORIA"}});
    return campos;
}

// Builds the line fields for both levels. The account column is called CONTACTB in both tables,
// but its dictionary entry differs: the standard lines use CONTACTBPADRAO and the company lines
// CONTACTB, which is why the entry is a parameter of its own.
std::vector<fw::CampoTela> CamposLinhaRegras(const char* dono, const char* dicionarioConta) {
    // The owner and the rule code are hidden because they are the columns that link a line to its
    // header. SEQ counts up from 1 and completes the key. The list numbers are what the table
    // stores: a line with type 2, balance 3 and operation 2 subtracts the debit of its account on
    // the comparison side. Changing a number would reinterpret the lines already saved.
    return {{.nome = dono, .required = true, .visible = false},
            {.nome = "CODIGOREGRAAUDCTB",
             .definicao = TnFieldDefinicao{.caption = "Regra",
                                           .tipo = TipoCampo::Largeint,
                                           .tamanho = 10,
                                           .required = true,
                                           .visible = false}},
            {.nome = "SEQ",
             .definicao = TnFieldDefinicao{.caption = "Sequência",
                                           .tipo = TipoCampo::Smallint,
                                           .required = true,
                                           .minimo = Variant(1),
                                           .autoIncrementar = true}},
            ListaRegistroPadraoEmpresa(
                "TIPOREGRAAUDCTB", "Tipo",
                "Informe o tipo da sequência indicando as contas para origem e confronto da regra",
                "Origem=1;Confronto=2", 1),
            {.nome = "CONTACTB", .dicionario = dicionarioConta, .required = true},
            ListaRegistroPadraoEmpresa("TIPOSALDO", "Tipo do Saldo",
                                       "Informe qual o tipo de saldo da conta contábil deve ser usado",
                                       "Saldo Anterior=1;Movimento=2;Débito=3;Crédito=4;Saldo Atual=5", 5),
            ListaRegistroPadraoEmpresa("OPERACAO", "Operação",
                                       "Informe a operação a ser realizado com o saldo da conta contábil",
                                       "Somar=1;Diminuir=2", 1)};
}

// Gives the query screens of these registers one menu category and leaves access control off for
// their menu entries. The index list may be empty, as the standard rule query shows.
fw::ConsultaTela ConsultaRegras(const char* classe, const char* caption, int ordem,
                                std::vector<fw::IndiceTela> indices) {
    // indices arrives by value, so it can be moved into the declaration without a second copy of
    // the vector.
    return {.classe = classe,
            .menus = {{.categoria = kCategoriaDCRegras,
                       .caption = caption,
                       .ordem = ordem,
                       .controlaDireito = false}},
            .indices = std::move(indices)};
}

// The declarations from here on are built before main starts, and they call helpers such as
// ColunaRegistroPadraoEmpresa while doing so. Those helpers therefore must not depend on
// namespace-scope objects of another source file, whose construction order relative to this one is
// not fixed. The group code runs from 1 to 9999, which fits both its four digits and a Smallint.
const fw::DeclaracaoTela kDeclGruAuditoria{
    .tabela = "GRUAUDITORIA",
    .chave = "CODIGOGRUAUDITORIA",
    .campos = {{.nome = "CODIGOGRUAUDITORIA",
                .definicao = TnFieldDefinicao{.caption = "Grupo",
                                              .tipo = TipoCampo::Smallint,
                                              .tamanho = 4,
                                              .required = true,
                                              .minimo = Variant(1),
                                              .maximo = Variant(9999),
                                              .mensagemErro = "Código do grupo de auditoria inválido!",
                                              .autoIncrementar = true}},
               {.nome = "DESCRGRUAUDITORIA",
                .coluna = ColunaRegistroPadraoEmpresa(fw::TipoColuna::Texto, 50),
                .definicao =
                    TnFieldDefinicao{.caption = "Descrição",
                                     .hint = "Informe uma descrição para o grupo de regras da auditoria",
                                     .tipo = TipoCampo::String,
                                     .tamanho = 50,
                                     .required = true}}},
    .menus = {{.categoria = kCategoriaRegras,
               .caption = "Grupo de Regras de Auditoria",
               .ordem = 10,
               .separador = true}},
    .consulta = ConsultaRegras("TVornDCGruAuditoria", "Grupo de Regras de Auditoria", 1,
                               {{.nome = "Descrição do Grupo", .campos = "DESCRGRUAUDITORIA"}}),
};

// The key joins chart and code, so two charts can each have a rule 12. The detail link repeats
// both columns, since linking on the code alone would mix the lines of different charts. The
// detail class is given as text and has to match the name registered at the end of the file.
const fw::DeclaracaoTela kDeclPlPadRegraAudCtb{
    .tabela = "PLPADREGRAAUDCTB",
    .chave = "CODIGOPADRAO;CODIGOREGRAAUDCTB",
    .campos = CamposCabecalhoRegras("CODIGOPADRAO", false),
    .detalhes = {{.classe = "TVornDMPlPadRegraAudCtbSeq", .camposLigacao = "CODIGOPADRAO;CODIGOREGRAAUDCTB"}},
    .textoConfirmacaoExclusao = "Confirma a exclusão da regra de auditoria Padrão?",
    .menus = {{.categoria = kCategoriaRegras, .caption = "Regras de Auditoria Plano Padrão", .ordem = 20}},
    .consulta = ConsultaRegras("TVornDCPlPadRegraAudCtb", "Regras de Auditoria Plano Padrão", 2, {}),
};

// The same code may exist in several companies, for instance as a copy in company 1 and as an own
// rule in company 2, so the company is part of the key and of the detail link. The screen depends
// on the CodigoEmpresa selection, which must be set before it is opened.
const fw::DeclaracaoTela kDeclPlEspRegraAudCtb{
    .tabela = "PLESPREGRAAUDCTB",
    .chave = "CODIGOEMPRESA;CODIGOREGRAAUDCTB",
    .campos = CamposCabecalhoRegras("CODIGOEMPRESA", true),
    .detalhes = {{.classe = "TVornDMPlEspRegraAudCtbSeq",
                  .camposLigacao = "CODIGOEMPRESA;CODIGOREGRAAUDCTB"}},
    .verificaSelecao = "CodigoEmpresa",
    .textoConfirmacaoExclusao = "Confirma a exclusão da regra de auditoria Específica?",
    .menus = {{.categoria = kCategoriaRegras,
               .caption = "Regras de Auditoria Plano Específico",
               .ordem = 30}},
    .consulta = ConsultaRegras("TVornDCPlEspRegraAudCtb", "Regras de Auditoria Plano Específico", 3,
                               {{.nome = "Descrição da Regra", .campos = "DESCRREGRAAUDCTB"},
                                {.nome = "Código da Regra", .campos = "CODIGOREGRAAUDCTB"}}),
};

// SEQ closes the key, so numbering restarts within each rule. The first query index lists type
// before account; in ascending order that groups the origin lines (1) ahead of the comparison
// lines (2).
const fw::DeclaracaoTela kDeclPlPadRegraAudCtbSeq{
    .tabela = "PLPADREGRAAUDCTBSEQ",
    .caption = "Regras de Auditoria Plano Padrão Sequência",
    .chave = "CODIGOPADRAO;CODIGOREGRAAUDCTB;SEQ",
    .campos = CamposLinhaRegras("CODIGOPADRAO", "CONTACTBPADRAO"),
    .menus = {{.categoria = kCategoriaSeqRegras,
               .caption = "Regras de Auditoria Plano Padrão Sequência",
               .ordem = 2,
               .controlaDireito = false}},
    .consulta = ConsultaRegras("TVornDCPlPadRegraAudCtbSeq", "Regras de Auditoria Plano Padrão Sequência", 2,
                               {{.nome = "Tipo e Conta Contábil", .campos = "TIPOREGRAAUDCTB;CONTACTB"},
                                {.nome = "Sequência", .campos = "SEQ"}}),
};

// Differs from the standard lines in its owner column, in its account dictionary and in needing a
// selected company. Its menu entry also names a parent action, formed by "act" and the class name
// of the company header, so renaming that class means changing this text too.
const fw::DeclaracaoTela kDeclPlEspRegraAudCtbSeq{
    .tabela = "PLESPREGRAAUDCTBSEQ",
    .caption = "Regras de Auditoria Plano Específico Sequência",
    .chave = "CODIGOEMPRESA;CODIGOREGRAAUDCTB;SEQ",
    .campos = CamposLinhaRegras("CODIGOEMPRESA", "CONTACTB"),
    .verificaSelecao = "CodigoEmpresa",
    .menus = {{.categoria = kCategoriaSeqRegras,
               .caption = "Regras de Auditoria Plano Específico Sequência",
               .ordem = 3,
               .acaoPai = "actTVornDMPlEspRegraAudCtb"}},
    .consulta =
        ConsultaRegras("TVornDCPlEspRegraAudCtbSeq", "Regras de Auditoria Plano Específico Sequência", 3,
                       {{.nome = "Tipo e Conta Contábil", .campos = "TIPOREGRAAUDCTB;CONTACTB"},
                        {.nome = "Sequência", .campos = "SEQ"}}),
};

} // namespace

// Gives the shared register classes what is particular to audit rules: tables, columns, messages
// and limits. The object is built on the first call and lives until the program ends, so callers
// may keep the reference, and a call during static initialization still finds it built.
const DescricaoRegistroPadraoEmpresa& DescricaoRegrasAuditoria() {
    // Table and column names must match the declarations above, as nothing ties the two at compile
    // time. With origemPropriaNaInsercao false, a new rule in a company that follows a standard
    // chart starts with a null situation for the user to choose. A company without a chart still
    // gets 2. maximoEspecifico bounds the codes a company can be offered above its interval.
    static const DescricaoRegistroPadraoEmpresa descricao{
        .tabelaPadrao = "PLPADREGRAAUDCTB",
        .tabelaEspecifica = "PLESPREGRAAUDCTB",
        .tabelaSeqPadrao = "PLPADREGRAAUDCTBSEQ",
        .tabelaSeqEspecifica = "PLESPREGRAAUDCTBSEQ",
        .campoCodigo = "CODIGOREGRAAUDCTB",
        .campoDescricao = "DESCRREGRAAUDCTB",
        .msgForaIntervaloPadrao =
            "O código da regra padrão deve estar dentro do intervalo de códigos do plano padrão!",
        .msgNaoUsaPadrao = "A empresa não utiliza plano padrão: a regra não pode ser uma Regra Padrão!",
        .msgNovoNoIntervalo = "O código de uma regra específica deve ficar acima do intervalo de códigos do "
                              "plano padrão da empresa!",
        .msgPadraoForaIntervalo =
            "O código da regra padrão está fora do intervalo de códigos do plano padrão!",
        .msgPadraoInexistente = "A regra padrão não existe no plano padrão da empresa!",
        .msgDesativado = "A regra pertence ao plano padrão: ela foi desativada em vez de excluída.",
        .msgFalhaExcluir = "Não foi possível excluir a regra!",
        .msgIntervaloGrande =
            "O código de contas final do plano de contas padrão utilizado nesta empresa é superior ao "
            "maior código de regra permitido. Cadastre a regra em \"Regras de Auditoria Plano "
            "Padrão\".",
        .maximoEspecifico = 9999999999LL,
        .origemPropriaNaInsercao = false,
    };
    return descricao;
}

// The registrations come after the declarations because objects of one source file are built in
// the order they are written, and these take the declarations as arguments. Moving them up would
// hand over declarations not yet constructed. Groups have no standard and company pair, so the
// default class is enough.
static const fw::RegistrarCadastro<> regDMGruAuditoria{"TVornDMGruAuditoria", kDeclGruAuditoria};
// The class chosen here decides the behaviour on delete: removing a standard rule also removes the
// copies companies hold of it, but not a company's own rule with the same code.
static const fw::RegistrarCadastro<TVornDMRegistroPadrao> regDMPlPadRegraAudCtb{"TVornDMPlPadRegraAudCtb",
                                                                                kDeclPlPadRegraAudCtb};
// The company class proposes codes above the standard interval and checks the situation against
// the chart the company follows. Code that creates the screen by name asks for this same type, so
// both have to change together.
static const fw::RegistrarCadastro<TVornDMRegistroEspecifico> regDMPlEspRegraAudCtb{"TVornDMPlEspRegraAudCtb",
                                                                                    kDeclPlEspRegraAudCtb};
// Lines of both levels share one class, because they differ in the owner column and account
// dictionary already set in their declarations.
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlPadRegraAudCtbSeq{"TVornDMPlPadRegraAudCtbSeq",
                                                                                kDeclPlPadRegraAudCtbSeq};
static const fw::RegistrarCadastro<TVornDMRegistroSeq> regDMPlEspRegraAudCtbSeq{"TVornDMPlEspRegraAudCtbSeq",
                                                                                kDeclPlEspRegraAudCtbSeq};

} // namespace vorn
