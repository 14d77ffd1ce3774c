/*
 * Keeps the groups of clients and suppliers with their two account intervals, and hands out a pair
 * of codes to every person when a group is created. On saving, ValidarDado fills gaps in imported
 * rows, checks the intervals against each other and, for an existing group, against the codes
 * already given. SincroCopiarDados then calls ReservarContas for a newly inserted group. The
 * reservation walks the persons with one counter per interval and lets persons of the same CNPJ
 * root share a pair.
 */
#include "core/standard_chart/VornDMGruPessoa_U.h"

#include "framework/accounting/MensagensPlano.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/RegistrarCadastro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vorn {

namespace {

// Two adjacent ranges of 400,000 numbers each, with no number in common. They serve both as field
// defaults and as the fallback for imports, so the two always agree.
constexpr std::int64_t kClienteIni = 100000;
constexpr std::int64_t kClienteFim = 499999;
constexpr std::int64_t kFornecedorIni = 500000;
constexpr std::int64_t kFornecedorFim = 899999;

// Builds one end of an interval. The limit of ten digits does not fit in 32 bits, so maximum and
// default are passed as 64-bit values.
fw::CampoTela CampoIntervalo(std::string nome, std::string caption, std::string hint, std::string mensagem,
                             std::int64_t padrao) {
    return {.nome = std::move(nome),
            .definicao = fw::TnFieldDefinicao{.caption = std::move(caption),
                                              .hint = std::move(hint),
                                              .tipo = fw::TipoCampo::Largeint,
                                              .tamanho = 10,
                                              .required = true,
                                              .maximo = fw::Variant(std::int64_t{9999999999}),
                                              .mensagemErro = std::move(mensagem),
                                              .displayFormat = "#,###"},
            .padrao = fw::Variant(padrao)};
}

// A closed interval: both ends belong to it. One with its start after its end contains nothing,
// which matters for the order of checks in ValidarIntervalos.
struct Intervalo {
    std::int64_t inicio = 0;
    std::int64_t fim = 0;
    bool Contem(std::int64_t v) const { return v >= inicio && v <= fim; }
    // Either end of this one lies within the other.
    bool Sobrepoe(const Intervalo& outro) const { return outro.Contem(inicio) || outro.Contem(fim); }
};

// The next code of an interval; the reservation never runs past its end into the other interval.
std::int64_t Proximo(std::int64_t& contador, std::int64_t fim, std::string_view tipo,
                     const fw::Variant& grupo, std::int64_t inicio, int pessoa) {
    // The counter holds the last code given and is raised before use, so the start of the interval
    // itself is not handed out. With 10 to 12 the calls give 11 and 12, and the third one throws.
    if (contador >= fim)
        throw fw::ENError(fmt::format(fmt::runtime(msgGrupoPessoa::VornSIntervaloGrupoEsgotado), tipo,
                                      grupo.AsString(), inicio, fim, pessoa));
    return ++contador;
}

// The 8-digit root of a CNPJ typed bare or punctuated; nothing for an empty, short or all-zero number, whose
// person then shares codes with nobody.
std::optional<std::string> RaizCNPJGruPessoa(const fw::Variant& inscricao) {
    if (inscricao.IsNull()) return std::nullopt;
    const auto digitos = fw::LimparStrToInscricaoFederal(inscricao.AsString());
    // Only a full CNPJ has 14 digits; an 11-digit CPF stops here. From 11.222.333/0001-81 the root
    // is 11222333, the part that all branches of a company share.
    if (digitos.size() != 14) return std::nullopt;
    auto raiz = fw::RaizCNPJ(digitos);
    if (raiz.find_first_not_of('0') == std::string::npos) return std::nullopt;
    return raiz;
}

} // namespace

// The intervals are required but come with defaults, so a new group can be saved without touching
// them. The group code is numbered automatically from 1 to 9999.
const fw::DeclaracaoTela kDeclGruPessoa{
    .tabela = "GRUPESSOA",
    .chave = "CODIGOGRUPESSOA",
    .campos = {{.nome = "CODIGOGRUPESSOA",
                .definicao =
                    fw::TnFieldDefinicao{.caption = "Grupo de Clientes/Fornecedores",
                                         .tipo = fw::TipoCampo::Smallint,
                                         .tamanho = 4,
                                         .required = true,
                                         .minimo = fw::Variant(1),
                                         .maximo = fw::Variant(9999),
                                         .mensagemErro = "Código da grupo clientes e fornecedores inválido!",
                                         .autoIncrementar = true}},
               {.nome = "DESCRGRUPESSOA",
                .definicao = fw::TnFieldDefinicao{.caption = "Descrição Grupo",
                                                  .hint = "Informe a descrição para identificar o grupo de "
                                                          "clientes/fornecedores",
                                                  .tipo = fw::TipoCampo::String,
                                                  .tamanho = 50,
                                                  .required = true}},
               CampoIntervalo("INTCONTACLIINI", "Conta Inicial Cliente",
                              "Informe o intervalo inicial do código da conta para clientes",
                              "Valor para Conta Cliente Inicial Inválido!", kClienteIni),
               CampoIntervalo("INTCONTACLIFIM", "Conta Final Cliente",
                              "Informe o intervalo final do código da conta para clientes",
                              "Valor para Conta Cliente Final Inválido!", kClienteFim),
               CampoIntervalo("INTCONTAFORINI", "Conta Inicial Fornecedor",
                              "Informe o intervalo Inicial do código da conta para fornecedores",
                              "Valor para Conta Fornecedor Inicial Inválido!", kFornecedorIni),
               CampoIntervalo("INTCONTAFORFIM", "Conta Final Fornecedor",
                              "Informe o intervalo final do código da conta para fornecedores",
                              "Valor para Conta Fornecedor Final Inválido!", kFornecedorFim)},
    // Its lookup lives with the company chart.
    .classeConsulta = "TVornDCGruPessoa",
    // The company tables own it.
    .tabelaPropria = false,
    .menus = {{.categoria = "10 Cadastros\\20 Plano de Contas Padrão",
               .caption = "Grupo de Clientes/Fornecedores",
               .ordem = 60,
               .separador = true}},
};

// A missing or empty option counts as off, and so does "1", the setting under which codes are
// typed by hand. Any other text, such as "0", turns the reservation on.
bool ReservaAutomaticaContasPessoa(fw::Sessao& sessao) {
    const auto opcao = sessao.SQL().PegarValorCampo("OPCAOSISTEMA", "USAINTEGRACAODOSWIN", "CHAVE = '1'");
    const auto texto = opcao.IsNull() ? std::string() : opcao.AsString();
    return !texto.empty() && texto != "1";
}

void TVornDMGruPessoa::ValidarDado() {
    // Must come before the base validation, which would otherwise meet the required intervals
    // while they are still empty.
    if (EhImportacao()) PreencherIntervalosPadrao();
    TnDMClientDataSet::ValidarDado();
    ValidarIntervalos();
    // A group being inserted has no codes to protect yet, so only changes to an existing one are
    // compared with the codes in use.
    if (CDS().State() != fw::EstadoDataSet::Insert) ValidarCodigosEmUso();
}

// Imports may leave the intervals out: they take the screen's defaults.
void TVornDMGruPessoa::PreencherIntervalosPadrao() {
    auto& cds = CDS();
    const auto vazio = [&](const char* campo) {
        // Imports may write a missing number as zero, so zero counts as empty.
        return cds.FieldByName(campo).IsNull() || cds.FieldByName(campo).AsInt64() == 0;
    };
    // One missing end replaces both. Keeping a given start of 600000 beside the default end of
    // 499999 would make a reversed interval. Clients and suppliers are filled apart, so a given
    // client interval may still meet the default supplier one; ValidarIntervalos refuses that.
    if (vazio("INTCONTACLIINI") || vazio("INTCONTACLIFIM")) {
        cds.FieldByName("INTCONTACLIINI").SetValue(fw::Variant(kClienteIni));
        cds.FieldByName("INTCONTACLIFIM").SetValue(fw::Variant(kClienteFim));
    }
    if (vazio("INTCONTAFORINI") || vazio("INTCONTAFORFIM")) {
        cds.FieldByName("INTCONTAFORINI").SetValue(fw::Variant(kFornecedorIni));
        cds.FieldByName("INTCONTAFORFIM").SetValue(fw::Variant(kFornecedorFim));
    }
}

void TVornDMGruPessoa::ValidarIntervalos() {
    auto& cds = CDS();
    // An empty end is the required-field check's.
    for (const char* campo : {"INTCONTACLIINI", "INTCONTACLIFIM", "INTCONTAFORINI", "INTCONTAFORFIM"})
        if (cds.FieldByName(campo).IsNull()) return;
    const auto valor = [&](const char* campo) { return cds.FieldByName(campo).AsInt64(); };
    const Intervalo fornecedor{valor("INTCONTAFORINI"), valor("INTCONTAFORFIM")};
    const Intervalo cliente{valor("INTCONTACLIINI"), valor("INTCONTACLIFIM")};
    // Throws, so the first failing check decides the message and the field that is marked.
    const auto recusar = [](const char* campo, std::string_view texto) {
        throw fw::EnField(campo, std::string(texto));
    };
    if (fornecedor.inicio > fornecedor.fim)
        recusar("INTCONTAFORINI", fw::msg::VornSTestaIntervaloContaFornecedor);
    // Overlap is tested in both directions because one test misses an interval that encloses the
    // other. With suppliers 1 to 9 and clients 3 to 5, neither 1 nor 9 lies within the clients,
    // but 3 lies within the suppliers, so the second test refuses.
    if (fornecedor.Sobrepoe(cliente)) recusar("INTCONTAFORINI", fw::msg::VornSTestaIntEntContForCli);
    if (cliente.Sobrepoe(fornecedor)) recusar("INTCONTACLIINI", fw::msg::VornSTestaIntEntContCliFor);
    // A reversed client interval can get past the overlap tests: 499999 to 100000 beside suppliers
    // from 500000 to 899999 shares no end with them. This last check catches it.
    if (cliente.inicio > cliente.fim) recusar("INTCONTACLIINI", fw::msg::VornSTestaIntervaloContaCliente);
}

// An interval is never narrowed so that codes already handed out fall outside it.
void TVornDMGruPessoa::ValidarCodigosEmUso() {
    auto& cds = CDS();
    // The aggregates come without grouping, so a group with no codes still gives one row, with
    // null values.
    const auto usados = GetSessao().SQL().PegarValoresCampo(
        "GRUPESSOACONTACTB",
        "min(CONTACTBCLI) as ContaCliIni, min(CONTACTBFOR) as ContaForIni, max(CONTACTBCLI) as ContaCliFim, "
        "max(CONTACTBFOR) as ContaForFim",
        "CODIGOGRUPESSOA = :pGrupo", {cds.FieldByName("CODIGOGRUPESSOA").Value()});
    if (usados.size() != 4) return;
    const auto conferir = [&](const fw::Variant& menor, const fw::Variant& maior, const char* ini,
                              const char* fim, std::string_view texto) {
        // No lowest code means none was handed out, so the interval may be changed freely.
        if (menor.IsNull()) return;
        // Only the extremes matter, as every other code lies between them. With codes 100001 to
        // 100250 in use, an end of 100200 is refused and one of 100250 passes.
        if (menor.AsInt64() < cds.FieldByName(ini).AsInt64() ||
            maior.AsInt64() > cds.FieldByName(fim).AsInt64())
            throw fw::EnField(ini, fmt::format(fmt::runtime(texto), menor.AsString(), maior.AsString()));
    };
    // The select list gives both minimums and then both maximums, hence positions 0 and 2 for
    // clients, 1 and 3 for suppliers.
    conferir(usados[0], usados[2], "INTCONTACLIINI", "INTCONTACLIFIM",
             msgGrupoPessoa::VornSCfgPlanoEspecValIntCliCodifEspec);
    conferir(usados[1], usados[3], "INTCONTAFORINI", "INTCONTAFORFIM",
             msgGrupoPessoa::VornSCfgPlanoEspecValIntForCodifEspec);
}

void TVornDMGruPessoa::SincroCopiarDados(const fw::Alteracao& alteracao) {
    TnDMClientDataSet::SincroCopiarDados(alteracao);
    // Only a newly inserted group reserves codes. An edit keeps the pairs already given, and an
    // import reserves none.
    if (alteracao.tipo == fw::Alteracao::Tipo::Inserido && !EhImportacao()) ReservarContas(alteracao);
}

// In the saving transaction of the new group: an exhausted interval undoes the group too.
void TVornDMGruPessoa::ReservarContas(const fw::Alteracao& alteracao) {
    if (!ReservaAutomaticaContasPessoa(GetSessao())) return;
    auto& con = GetSessao().GetConexao();
    // The order makes the result repeatable: lower person codes get lower account codes. The loop
    // reads the columns by position, so keep the select list as it is.
    auto pessoas = fw::ExecutarSQL(
        con, "select CODIGOPESSOA, INSCRFEDERAL, TIPOINSCR from PESSOA order by CODIGOPESSOA");
    if (pessoas->RecordCount() == 0) return;
    // The values are taken from the change being saved, not from the screen's current row.
    const auto valor = [&](std::string_view campo) {
        return Provider().PegarValorDelta(alteracao, campo, false);
    };
    const auto grupo = valor("CODIGOGRUPESSOA");
    const std::int64_t cliIni = valor("INTCONTACLIINI").AsInt64();
    const std::int64_t cliFim = valor("INTCONTACLIFIM").AsInt64();
    const std::int64_t forIni = valor("INTCONTAFORINI").AsInt64();
    const std::int64_t forFim = valor("INTCONTAFORFIM").AsInt64();
    // Both counters start at the beginning of their interval and move only through Proximo. They
    // live for this one run, which suits a new group with no earlier codes to continue from.
    std::int64_t cli = cliIni;
    std::int64_t forn = forIni;

    auto progresso = GetSessao().CriarProgresso();
    progresso->Iniciar(static_cast<std::int64_t>(pessoas->RecordCount()),
                       "Reservando intervalos de contas para Cliente/Fornecedor...");
    // Persons of one CNPJ root share one pair of codes.
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> porRaiz;
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        const int pessoa = pessoas->Valor(i, 0).AsInt();
        const auto proximoPar = [&] {
            // The braces fix the order: client first, then supplier. The two counters advance
            // together, so the default intervals give 100001 with 500001, then 100002 with 500002,
            // and the shorter interval limits how many pairs there are.
            return std::pair{Proximo(cli, cliFim, "clientes", grupo, cliIni, pessoa),
                             Proximo(forn, forFim, "fornecedores", grupo, forIni, pessoa)};
        };
        std::pair<std::int64_t, std::int64_t> contas;
        // Only registration type 2 is treated as a CNPJ. A person with another type or none gets a
        // pair of their own.
        const bool cnpj = !pessoas->Valor(i, 2).IsNull() && pessoas->Valor(i, 2).AsInt() == 2;
        if (const auto raiz = cnpj ? RaizCNPJGruPessoa(pessoas->Valor(i, 1)) : std::nullopt) {
            const auto achado = porRaiz.find(*raiz);
            // proximoPar runs only when the root is new, so a shared pair uses up no further code.
            // If branches 0001 and 0002 of one root come in turn, the first takes 100001 and
            // 500001 and the second receives the same two.
            contas =
                achado != porRaiz.end() ? achado->second : porRaiz.emplace(*raiz, proximoPar()).first->second;
        } else {
            contas = proximoPar();
        }
        // Each person gets a row even when the pair is shared, because the table is keyed by group
        // and person.
        fw::ExecutarSQLDireto(
            con,
            "insert into GRUPESSOACONTACTB (CODIGOGRUPESSOA, CODIGOPESSOA, CONTACTBCLI, CONTACTBFOR) "
            "values (:pCodigoGruPessoa, :pCodigoPessoa, :pContaCtbCli, :pContaCtbFor)",
            {grupo, fw::Variant(pessoa), fw::Variant(contas.first), fw::Variant(contas.second)});
        progresso->Avancar();
    }
}

// Reads kDeclGruPessoa while static objects are being built, so it has to stay below that
// declaration in this source file.
static const fw::RegistrarCadastro<TVornDMGruPessoa> regDMGruPessoa{"TVornDMGruPessoa", kDeclGruPessoa};

} // namespace vorn
