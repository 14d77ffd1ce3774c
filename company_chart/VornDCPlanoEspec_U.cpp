#include "company_chart/VornDCPlanoEspec_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "entries/managerial_balances/nFrmConGridPlanosFiltros_U.h"
#include "framework/accounting/Classificacao.h"
#include "framework/accounting/DescricaoCompletaConta.h"
#include "framework/accounting/TextoClassificado.h"
#include "framework/accounting/TnDMContaCtbPessoa.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Texto.h"
#include "framework/data/Dicionario.h"
#include "framework/db/EscapesSQL.h"
#include "framework/db/Filtros.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RotinasSQL.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"
#include "framework/web/DireitosWeb.h"
#include "framework/web/TiposWeb.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <set>

namespace vorn {
namespace {

constexpr int kTamanhoTextoDCPlanoEspec = 90;
constexpr std::int64_t kMaiorConta = 99999999999999; // 14 digits
constexpr const char* kAlias = "T_T";
constexpr const char* kCaptionDCPlanoEspec = "Plano de Contas Específico";

bool EhWeb(const fw::Sessao& sessao) {
    return sessao.Modo() == fw::ModoExecucao::Web;
}

bool UsaConsultaEscritorio(fw::Sessao& sessao) {
    return !EhWeb(sessao) && ModulosDoEscritorio(sessao.GetPersonalizacao().Modulos());
}

// One value of the person whose customer or supplier account is PE's: through the standard chart's group
// of people when the company uses it, else through the company's own codes.
std::string ValorDaPessoaDaConta(std::string_view grupo, std::string_view empresa) {
    return fmt::format(
        "COALESCE((SELECT MIN({}) FROM GRUPESSOACONTACTB GC JOIN PESSOA P ON P.CODIGOPESSOA = "
        "GC.CODIGOPESSOA "
        "JOIN CFGPLANOPADRAO CP ON CP.CODIGOGRUPESSOA = GC.CODIGOGRUPESSOA JOIN CFGEMPRESACTB CC ON "
        "CC.CODIGOPADRAO = CP.CODIGOPADRAO JOIN CFGEMPRESAGEM CE ON CE.CODIGOEMPRESA = CC.CODIGOEMPRESA "
        "WHERE "
        "CC.CODIGOEMPRESA = PE.CODIGOEMPRESA AND CE.USAGRUPESSOAPADRAO = '1' AND (GC.CONTACTBCLI = "
        "PE.CONTACTB "
        "OR GC.CONTACTBFOR = PE.CONTACTB)), (SELECT MIN({}) FROM PESSOACONTACTB PC JOIN PESSOA P ON "
        "P.CODIGOPESSOA = PC.CODIGOPESSOA WHERE PC.CODIGOEMPRESA = PE.CODIGOEMPRESA AND (PC.CONTACTBCLI = "
        "PE.CONTACTB OR PC.CONTACTBFOR = PE.CONTACTB)), '')",
        grupo, empresa);
}

// The select list of the lookup over PLANOESPEC PE; the office form lists each account of the office
// companies once and has no TIPOCONTROLECONTABIL. The web form shows the tax id of the account's person
// and whether it is the customer's or the supplier's account ("Cliente" sorts first).
std::string CabecalhoConsulta(bool escritorio, bool web = false) {
    const auto inscricao = web ? ValorDaPessoaDaConta("P.INSCRFEDERAL", "P.INSCRFEDERAL") : "''";
    const auto cliFor =
        web ? ValorDaPessoaDaConta(
                  "CASE WHEN GC.CONTACTBCLI = PE.CONTACTB THEN 'Conta Cliente' ELSE 'Conta Fornecedor' END",
                  "CASE WHEN PC.CONTACTBCLI = PE.CONTACTB THEN 'Conta Cliente' ELSE 'Conta Fornecedor' END")
            : "''";
    return fmt::format(
        "SELECT {}PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, PE.DESCRCONTA, {} AS DESCRCONTAAUX, "
        "PE.APELIDOCONTA, PE.CLASSIFCONTA, PE.CONTAIMOB, {}CAST({} AS VARCHAR(18)) AS INSCRFEDERAL, "
        "CAST(CASE WHEN PE.TIPOCONTA = 1 THEN 'S' ELSE 'A' END AS VARCHAR(1)) AS TIPOCONTAAUX, CAST({} AS "
        "VARCHAR(20)) AS DESCRCONTACLIFOR FROM PLANOESPEC PE {}",
        escritorio ? "DISTINCT " : "",
        fw::ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA",
                                       kTamanhoTextoDCPlanoEspec),
        escritorio ? "" : "PE.TIPOCONTROLECONTABIL, ", inscricao, cliFor,
        escritorio ? "JOIN ESCRITORIO E ON E.CODIGOEMPRESA = PE.CODIGOEMPRESA " : "");
}

std::vector<fw::CampoTela> CamposConsulta(bool escritorio) {
    std::vector<fw::CampoTela> campos{
        {.nome = "CODIGOEMPRESA", .required = true},
        fw::CampoDefinido("CONTACTB", {.caption = "Código da Conta",
                                       .hint = "Informe um código para a conta",
                                       .tipo = fw::TipoCampo::Largeint,
                                       .tamanho = 14,
                                       .required = true,
                                       .minimo = fw::Variant(0),
                                       .maximo = fw::Variant(kMaiorConta),
                                       .mensagemErro = "Conta contábil inválida!"}),
        fw::CampoDefinido("TIPOCONTA", {.caption = "Tipo",
                                        .tipo = fw::TipoCampo::Smallint,
                                        .required = true,
                                        .listaValores = "S=1;A=2"}),
        fw::CampoDefinido("DESCRCONTA",
                          {.caption = "Descrição", .tipo = fw::TipoCampo::String, .tamanho = 85}),
        fw::CampoDefinido("DESCRCONTAAUX", {.caption = "Descrição",
                                            .tipo = fw::TipoCampo::String,
                                            .tamanho = kTamanhoTextoDCPlanoEspec,
                                            .visible = false}),
        fw::CampoDefinido("APELIDOCONTA", {.caption = "Apelido Conta",
                                           .tipo = fw::TipoCampo::String,
                                           .tamanho = 30,
                                           .required = true,
                                           .upperCase = true}),
        fw::CampoDefinido(
            "CLASSIFCONTA",
            {.caption = "Classificação", .tipo = fw::TipoCampo::String, .tamanho = 30, .required = true}),
        fw::CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                        .tipo = fw::TipoCampo::String,
                                        .tamanho = 1,
                                        .required = true,
                                        .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                        .visible = false}),
    };
    if (!escritorio)
        campos.push_back(
            fw::CampoDefinido("TIPOCONTROLECONTABIL", {.caption = "Tipo de Controle Contábil",
                                                       .tipo = fw::TipoCampo::String,
                                                       .tamanho = 2,
                                                       .required = true,
                                                       .padrao = fw::Variant("LN"),
                                                       .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF",
                                                       .captionGrupo = "IFRS"}));
    // Filled only by the tax-id search; never written back.
    const struct {
        const char* nome;
        const char* caption;
        int tamanho;
    } auxiliares[] = {{"TIPOCONTAAUX", "Tipo da Conta Auxiliar", 1},
                      {"INSCRFEDERAL", "Inscrição Federal", 50},
                      {"DESCRCONTACLIFOR", "Cliente/Fornecedor", 20}};
    for (const auto& a : auxiliares)
        campos.push_back(fw::CampoDefinido(a.nome, {.caption = a.caption,
                                                    .tipo = fw::TipoCampo::String,
                                                    .tamanho = a.tamanho,
                                                    .visible = false,
                                                    .naoImportar = true}));
    return campos;
}

enum class Variante { Padrao, Web, Escritorio };

fw::DeclaracaoTela DeclaracaoConsultaDCPlanoEspec(Variante variante) {
    const bool escritorio = variante == Variante::Escritorio;
    return {
        .tabela = "PLANOESPEC",
        .caption = kCaptionDCPlanoEspec,
        // A derived table, so that filters may name the built columns on both dialects.
        .sql = fmt::format("SELECT * FROM ({}) T_T {} ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
                           CabecalhoConsulta(escritorio, variante == Variante::Web), fw::kMarcadorSelecao),
        .alias = kAlias,
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = CamposConsulta(escritorio),
        .indices = {{.nome = "Classificação / Descrição",
                     .campos = variante == Variante::Web ? "CODIGOEMPRESA;CLASSIFCONTA;TIPOCONTA;DESCRCONTA"
                                                         : "CODIGOEMPRESA;DESCRCONTAAUX"},
                    {.nome = "Conta Contábil", .campos = "CONTACTB"}},
        .classeConsulta = {},
        .verificaSelecao = "CodigoEmpresa",
    };
}

const fw::DeclaracaoTela& DeclaracaoDCPlanoEspec(Variante variante) {
    static const fw::DeclaracaoTela padrao = DeclaracaoConsultaDCPlanoEspec(Variante::Padrao);
    static const fw::DeclaracaoTela web = DeclaracaoConsultaDCPlanoEspec(Variante::Web);
    static const fw::DeclaracaoTela escritorio = DeclaracaoConsultaDCPlanoEspec(Variante::Escritorio);
    switch (variante) {
    case Variante::Web:
        return web;
    case Variante::Escritorio:
        return escritorio;
    default:
        return padrao;
    }
}

const fw::DeclaracaoTela& DeclaracaoDaSessao(fw::Sessao& sessao) {
    if (EhWeb(sessao)) return DeclaracaoDCPlanoEspec(Variante::Web);
    return DeclaracaoDCPlanoEspec(UsaConsultaEscritorio(sessao) ? Variante::Escritorio : Variante::Padrao);
}

// ---- Menu ----

std::vector<fw::EntradaMenu> MenuConsultaCloud() {
    using enum fw::ModuloSistema;
    return {fw::EntradaConsulta({.modulos = {Vorn},
                                 .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                                 .caption = kCaptionDCPlanoEspec,
                                 .ordem = 6,
                                 .semSelecaoCom = {Mesto, Veska}}),
            fw::EntradaConsulta({.modulos = {Mesto},
                                 .categoria = "01 Cadastros\\00 Consultas\\05 Contabilidade",
                                 .caption = kCaptionDCPlanoEspec,
                                 .ordem = 10,
                                 .semSelecaoCom = {Mesto, Veska}})};
}

// ---- Reading the filter ----

// The filter's ":name" parameters in order of first appearance, as the connection binds them.
std::vector<std::string> NomesParametros(std::string_view sql) {
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < sql.size();) {
        if (const auto fim = fw::FimTrechoInerte(sql, i); fim != i) {
            i = fim;
            continue;
        }
        const bool parametro = sql[i] == ':' && i + 1 < sql.size() && fw::EhInicioIdentificador(sql[i + 1]) &&
                               (i == 0 || sql[i - 1] != ':');
        if (!parametro) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < sql.size() && fw::EhCaractereIdentificador(sql[j]))
            ++j;
        auto nome = fw::MaiusculasAscii(sql.substr(i + 1, j - i - 1));
        if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) nomes.push_back(std::move(nome));
        i = j;
    }
    return nomes;
}

// The value bound in the first condition naming `coluna` (up to the next AND / OR); nullopt when there is
// none.
std::optional<fw::Variant> ValorDaCondicao(std::string_view filtro, const std::vector<fw::Variant>& valores,
                                           std::string_view coluna) {
    const auto maiusculo = fw::MaiusculasAscii(filtro);
    const auto pos = maiusculo.find(fw::MaiusculasAscii(coluna));
    if (pos == std::string::npos) return std::nullopt;
    const auto fim = std::min(maiusculo.find(" AND ", pos), maiusculo.find(" OR ", pos));
    const auto trecho = std::string_view(filtro).substr(pos, fim == std::string::npos ? fim : fim - pos);
    const auto nomesTrecho = NomesParametros(trecho);
    if (nomesTrecho.empty()) return std::nullopt;
    const auto nomes = NomesParametros(filtro);
    const auto indice =
        static_cast<std::size_t>(std::find(nomes.begin(), nomes.end(), nomesTrecho.front()) - nomes.begin());
    if (indice >= valores.size()) return std::nullopt;
    return valores[indice];
}

// The text between the first two "%" of a LIKE pattern written with '\' escapes, unescaped; empty when
// there are not two.
std::string TermoEntrePercentuais(std::string_view padrao) {
    std::string termo;
    int percentuais = 0;
    for (std::size_t i = 0; i < padrao.size(); ++i) {
        const char c = padrao[i];
        if (c == '\\' && i + 1 < padrao.size()) {
            if (percentuais == 1) termo += padrao[i + 1];
            ++i;
        } else if (c == '%') {
            if (++percentuais == 2) return termo;
        } else if (percentuais == 1) {
            termo += c;
        }
    }
    return {};
}

std::string TermoDescricao(std::string_view filtro, const std::vector<fw::Variant>& valores) {
    const auto valor = ValorDaCondicao(filtro, valores, "DESCRCONTA");
    if (!valor || valor->IsNull()) return {};
    return TermoEntrePercentuais(valor->AsString());
}

std::int64_t NumeroOuZero(const std::optional<fw::Variant>& valor) {
    if (!valor || valor->IsNull()) return 0;
    try {
        return valor->AsInt64();
    } catch (const std::exception&) {
        return 0; // not a number
    }
}

// What a description search lists, per company: the analytic accounts whose description contains the term,
// ignoring case and accents, and every title equal to or above a matching account (children begin with the
// parent and a "."). The matches are read in one pass and their titles found in memory, so the search costs
// one scan of the company's chart whatever its size; the condition holds only integer lists.
std::string CondicaoBuscaDescricao(fw::Conexao& con, std::string_view alias, const fw::Variant& empresa,
                                   const std::string& termoEscapado) {
    const std::string porEmpresa = empresa.IsNull() ? "" : "CODIGOEMPRESA = :pEmpresa AND ";
    std::vector<fw::Variant> valores;
    if (!empresa.IsNull()) valores.push_back(empresa);
    valores.emplace_back(termoEscapado);
    const auto encontradas = fw::ExecutarSQLRO(
        con,
        "SELECT CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE " + porEmpresa +
            "UPPER({SEMACENTO(DESCRCONTA)}) LIKE '%' || UPPER({SEMACENTO(:pTermo)}) || '%' ESCAPE '\\'",
        valores);
    std::map<std::int64_t, std::vector<fw::Variant>> contas; // by company
    std::map<std::int64_t, std::set<std::string>> titulos;   // classifications whose titles are shown
    for (std::size_t i = 0; i < encontradas->RecordCount(); ++i) {
        const auto e = encontradas->Valor(i, 0).AsInt64();
        if (encontradas->Valor(i, 2).AsInt() == 2) contas[e].push_back(encontradas->Valor(i, 1));
        for (auto c = encontradas->Valor(i, 3).AsString(); !c.empty();
             c = fw::RetirarUltimoNivelClassificacao(c))
            titulos[e].insert(c);
    }
    for (const auto& [e, classificacoes] : titulos) {
        const auto sinteticas = fw::ExecutarSQLRO(
            con,
            "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONTA = 1",
            {fw::Variant(e)});
        for (std::size_t i = 0; i < sinteticas->RecordCount(); ++i)
            if (classificacoes.contains(sinteticas->Valor(i, 1).AsString()))
                contas[e].push_back(sinteticas->Valor(i, 0));
    }
    if (contas.empty()) return "1 = 0";
    std::string condicao;
    for (const auto& [e, codigos] : contas)
        condicao += fmt::format(
            "{}({}.CODIGOEMPRESA = {} AND {})", condicao.empty() ? "" : " OR ", alias, e,
            fw::CriarFiltroIn(std::string(alias) + ".CONTACTB", codigos, fw::TipoCampo::Largeint));
    return "(" + condicao + ")";
}

// A query whose parameters are named as it is written; the values follow the text's order at the end.
class ConsultaNomeada {
public:
    std::string Parametro(std::string nome, fw::Variant valor) {
        valores_[fw::MaiusculasAscii(nome)] = std::move(valor);
        return ":" + nome;
    }
    std::vector<fw::Variant> Valores(std::string_view sql) const {
        std::vector<fw::Variant> valores;
        for (const auto& nome : NomesParametros(sql))
            valores.push_back(valores_.at(nome));
        return valores;
    }

private:
    std::map<std::string, fw::Variant> valores_;
};

} // namespace

std::vector<fw::EntradaMenu> MenusDCPlanoEspec(bool semSelecao, bool comItem) {
    using enum fw::ModuloSistema;
    // Only Mesto and Tirun control its right.
    const auto entrada = [semSelecao, comItem](fw::EntradaMenu e) {
        e.criarMenu = comItem;
        if (semSelecao)
            e.verificaSelecao = "";
        else
            e.semSelecaoCom = {Mesto, Veska};
        return e;
    };
    const auto semDireito = [&entrada](fw::EntradaMenu e) {
        e.controlaDireito = false;
        return entrada(std::move(e));
    };
    return {
        semDireito({.modulos = {Vorn, Lomba},
                    .categoria = "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
                    .caption = kCaptionDCPlanoEspec,
                    .ordem = 6}),
        entrada({.modulos = {Mesto},
                 .categoria = "01 Cadastros\\00 Consultas\\05 Contabilidade",
                 .caption = kCaptionDCPlanoEspec,
                 .ordem = 10}),
        semDireito({.modulos = {Prael, Drub},
                    .categoria = "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
                    .caption = kCaptionDCPlanoEspec,
                    .ordem = 20}),
        semDireito({.modulos = {Ispor},
                    .categoria = "01 Cadastros\\00 Consultas\\05 Contabilidade",
                    .caption = kCaptionDCPlanoEspec,
                    .ordem = 10}),
        semDireito({.modulos = {Veska},
                    .categoria = "01 Cadastros\\25 Custos e Produtividade\\00 Consultas",
                    .caption = kCaptionDCPlanoEspec,
                    .ordem = 70}),
        entrada({.modulos = {Tirun},
                 .categoria = "01 Cadastros\\00 Consultas\\10 Configurações",
                 .caption = kCaptionDCPlanoEspec}),
        semDireito({.modulos = {Dulmo},
                    .categoria = "01 Cadastros\\00 Consultas",
                    .caption = kCaptionDCPlanoEspec,
                    .ordem = 6,
                    .separador = true}),
        semDireito(
            {.modulos = {Fendo}, .categoria = "01 Cadastros\\00 Consultas", .caption = kCaptionDCPlanoEspec}),
        semDireito({.modulos = {Nurex},
                    .categoria = "05 Utilitários\\121 Produtos e Serviços",
                    .caption = "Manutenção Conta Contábil",
                    .ordem = 15}),
    };
}

std::string InscricaoFederalDaBusca(std::string_view texto) {
    const auto digitos = fw::LimparStrToInscricaoFederal(texto);
    const bool valida = (digitos.size() == 14 && fw::ValidarCNPJ(digitos)) ||
                        (digitos.size() == 11 && fw::ValidarCPF(digitos));
    return valida ? fw::FormatarInscrFederal(digitos) : std::string();
}

// ---- TVornDCPlanoEspec ----

// The query and fields follow the session (web client, office modules), not the register's fields.
TVornDCPlanoEspec::TVornDCPlanoEspec(fw::Sessao& sessao)
    : TnDCClientDataSet(sessao, DeclaracaoDaSessao(sessao)) {}

std::string TVornDCPlanoEspec::PegarVerificaSelecao() const {
    if (const auto& manual = VerificaSelecaoManual()) return *manual;
    return ModulosDoEscritorio(GetSessao().GetPersonalizacao().Modulos()) ? std::string() : "CodigoEmpresa";
}

void TVornDCPlanoEspec::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    fw::LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTAAUX"), CDS().FieldByName("TIPOCONTA"));
    fw::AdicionarAcaoDescricaoCompleta(*this, [this] { ListarDescricaoDetalhada(); });
}

void TVornDCPlanoEspec::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                       const std::vector<fw::Variant>& valores) {
    const auto termo = TermoDescricao(filtro, valores);
    if (termo.empty()) return TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    TnDCClientDataSet::FetchRegistros(
        CondicaoBuscaDescricao(GetSessao().GetConexao(), kAlias, empresa, fw::EscaparLike(termo)), ordem);
}

void TVornDCPlanoEspec::ListarDescricaoDetalhada() {
    auto& cds = CDS();
    if (!cds.Active() || cds.IsEmpty()) return;
    const auto conta = cds.FieldByName("CONTACTB").AsString();
    const auto tipo = cds.FieldByName("TIPOCONTA").AsInteger() == 1 ? "S - " : "A - ";
    const auto titulo =
        fmt::format("Descrição Completa da Conta:  {} - {}{} - {}", conta, tipo,
                    cds.FieldByName("CLASSIFCONTA").AsString(), cds.FieldByName("DESCRCONTA").AsString());
    MostrarDescricaoCompleta(GetSessao(), cds.FieldByName("CODIGOEMPRESA").Value(),
                             cds.FieldByName("CONTACTB").Value(), titulo);
}

// ---- TVornDCPlanoEspecSemFiltrarEmpresa ----

std::string TVornDCPlanoEspecSemFiltrarEmpresa::PegarVerificaSelecao() const {
    return {};
}

// ---- TVornDCPlanoEspecFiltro ----

TVornDCPlanoEspecFiltro::TVornDCPlanoEspecFiltro(fw::Sessao& sessao) : TVornDCPlanoEspec(sessao) {
    RegistrarMetodo("FiltrarTituloAjax", [this](const nlohmann::json& argumentos) {
        SetFiltroTitulo(LerArgumentoFiltroTitulo(argumentos));
        return nlohmann::json{{"filtrarTitulo", FiltroTitulo()}};
    });
}

void TVornDCPlanoEspecFiltro::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                             const std::vector<fw::Variant>& valores) {
    if (filtroTitulo_ && TermoDescricao(filtro, valores).empty()) {
        // Ancestors share the account's company.
        const CamposFiltroTitulo campos{.chave = "CODIGOEMPRESA"};
        if (auto ampliado = AmpliarFiltroTitulo(*this, campos, filtro, valores))
            return TVornDCPlanoEspec::FetchRegistros(ampliado->first, ordem, ampliado->second);
    }
    TVornDCPlanoEspec::FetchRegistros(filtro, ordem, valores);
}

nlohmann::json TVornDCPlanoEspecFiltro::PegarJsonConfigExtra() const {
    auto json = TVornDCPlanoEspec::PegarJsonConfigExtra();
    json["opcoesFiltro"] = nlohmann::json::array({OpcaoFiltroTituloJson(filtroTitulo_)});
    return json;
}

std::string TVornDCPlanoEspecFiltroSemFiltrarEmpresa::PegarVerificaSelecao() const {
    return {};
}

// ---- TVornDCPlanoEspecCloud ----

TVornDCPlanoEspecCloud::TVornDCPlanoEspecCloud(fw::Sessao& sessao) : TVornDCPlanoEspec(sessao) {
    RegistrarMetodo("CriarContasPessoaCloud", [this](const nlohmann::json& argumentos) {
        const auto inscricao =
            fw::web::ArgumentoJson<std::string>(argumentos, "inscricaoFederal").value_or("");
        fw::Variant empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
        if (const auto pedida = fw::web::ArgumentoJson<int>(argumentos, "empresa", 1))
            empresa = fw::Variant(*pedida);
        if (empresa.IsNull()) throw fw::EnParam("empresa", "Empresa não informada!");
        // The lookup itself is open to every user; adding accounts takes the chart register's right.
        fw::web::ChecarDireitoClasse(GetSessao(), "TVornDMPlanoEspec");
        return nlohmann::json{{"contas", CriarContasPessoa(inscricao, empresa.AsInt())}};
    });
}

void TVornDCPlanoEspecCloud::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                            const std::vector<fw::Variant>& valores) {
    if (fw::MaiusculasAscii(fw::Trim(filtro)).find("INSCRFEDERAL") == std::string::npos)
        return TVornDCPlanoEspec::FetchRegistros(filtro, ordem, valores);

    auto& sessao = GetSessao();
    auto empresa = NumeroOuZero(ValorDaCondicao(filtro, valores, "CODIGOEMPRESA"));
    if (empresa == 0) empresa = NumeroOuZero(sessao.Selecao().GetParam("CodigoEmpresa"));
    // The company comes from the caller's filter: the conditions below name it themselves.
    if (empresa != 0) sessao.ExigirEmpresa(empresa);
    const auto conta = NumeroOuZero(ValorDaCondicao(filtro, valores, "CONTACTB"));
    const auto termo = TermoDescricao(filtro, valores);
    const auto inscrito = ValorDaCondicao(filtro, valores, "INSCRFEDERAL");
    const auto inscricao =
        inscrito && !inscrito->IsNull() ? InscricaoFederalDaBusca(inscrito->AsString()) : std::string();

    // Each search gives the accounts it finds as a condition on the company's codes, so that the framework's
    // own read (its pages, its count, the user's companies) lists them.
    std::vector<std::string> partes;
    if (!inscricao.empty()) partes.push_back(CondicaoContasDaPessoa(inscricao, empresa));
    if (!termo.empty())
        partes.push_back(CondicaoBuscaDescricao(sessao.GetConexao(), kAlias, fw::Variant(empresa),
                                                fw::EscaparLike(termo)));
    if (conta > 0)
        partes.push_back(
            fmt::format("({0}.CODIGOEMPRESA = {1} AND {0}.CONTACTB = {2})", kAlias, empresa, conta));
    if (partes.empty()) return TVornDCPlanoEspec::FetchRegistros(filtro, ordem, valores);

    std::string condicao;
    for (const auto& parte : partes)
        condicao += (condicao.empty() ? "(" : " OR ") + parte;
    TnDCClientDataSet::FetchRegistros(condicao + ")", ordem);
}

// The accounts of the company held by the people with the tax id, as a condition on integer lists only.
std::string TVornDCPlanoEspecCloud::CondicaoContasDaPessoa(const std::string& inscricao,
                                                           std::int64_t empresa) {
    auto& con = GetSessao().GetConexao();
    const auto grupo = fw::PegarGrupoPessoaEmpresa(con, static_cast<int>(empresa));
    const auto pessoas =
        grupo.usaGrupoPadrao
            ? fw::ExecutarSQLRO(
                  con,
                  "SELECT GC.CONTACTBCLI, GC.CONTACTBFOR FROM GRUPESSOACONTACTB GC JOIN PESSOA P ON "
                  "P.CODIGOPESSOA = GC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "GC.CODIGOGRUPESSOA = :pGrupo",
                  {fw::Variant(inscricao), fw::Variant(grupo.grupo)})
            : fw::ExecutarSQLRO(
                  con,
                  "SELECT PC.CONTACTBCLI, PC.CONTACTBFOR FROM PESSOACONTACTB PC JOIN PESSOA P ON "
                  "P.CODIGOPESSOA = PC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "PC.CODIGOEMPRESA = :pEmpresa",
                  {fw::Variant(inscricao), fw::Variant(empresa)});
    std::vector<fw::Variant> contas;
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i)
        for (std::size_t coluna : {0, 1})
            if (const auto codigo = NumeroOuZero(pessoas->Valor(i, coluna)); codigo > 0)
                contas.emplace_back(codigo);
    if (contas.empty()) return "1 = 0";
    return fmt::format("({}.CODIGOEMPRESA = {} AND {})", kAlias, empresa,
                       fw::CriarFiltroIn(std::string(kAlias) + ".CONTACTB", contas, fw::TipoCampo::Largeint));
}

std::vector<std::int64_t> TVornDCPlanoEspecCloud::CriarContasPessoa(std::string_view inscricaoFederal,
                                                                    int empresa) {
    const auto inscricao = InscricaoFederalDaBusca(inscricaoFederal);
    if (inscricao.empty()) return {};
    auto& con = GetSessao().GetConexao();
    const auto grupo = fw::PegarGrupoPessoaEmpresa(con, empresa);
    const auto pessoas =
        grupo.usaGrupoPadrao
            ? fw::ExecutarSQL(
                  con,
                  "SELECT P.CODIGOPESSOA, GC.CONTACTBCLI, GC.CONTACTBFOR FROM GRUPESSOACONTACTB GC JOIN "
                  "PESSOA P ON P.CODIGOPESSOA = GC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "GC.CODIGOGRUPESSOA = :pGrupo ORDER BY P.CODIGOPESSOA",
                  {fw::Variant(inscricao), fw::Variant(grupo.grupo)})
            : fw::ExecutarSQL(
                  con,
                  "SELECT P.CODIGOPESSOA, PC.CONTACTBCLI, PC.CONTACTBFOR FROM PESSOACONTACTB PC JOIN "
                  "PESSOA P ON P.CODIGOPESSOA = PC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "PC.CODIGOEMPRESA = :pEmpresa ORDER BY P.CODIGOPESSOA",
                  {fw::Variant(inscricao), fw::Variant(empresa)});
    fw::TnDMContaCtbPessoa contas(con);
    contas.SetCodigoEmpresa(empresa);
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        const auto pessoa = pessoas->Valor(i, 0).AsInt();
        contas.AdicionarLinha(pessoa, NumeroOuZero(pessoas->Valor(i, 1)), fw::kPessoaCliente);
        contas.AdicionarLinha(pessoa, NumeroOuZero(pessoas->Valor(i, 2)), fw::kPessoaFornecedor);
    }
    if (contas.Linhas().empty()) return {};
    return contas.CriarContaCtb();
}

// TVornDCPlanoEspec is registered with the chart register (VornDMPlanoEspec_U.cpp).
static const fw::RegistrarClasse<TVornDCPlanoEspecSemFiltrarEmpresa> regDCPlanoEspecSemFiltrarEmpresa{
    "TVornDCPlanoEspecSemFiltrarEmpresa", "TVornDCPlanoEspec",
    fw::AcoesDasEntradas(MenusDCPlanoEspec(true), "TVornDCPlanoEspecSemFiltrarEmpresa", "CodigoEmpresa")};
static const fw::RegistrarClasse<TVornDCPlanoEspecCloud> regDCPlanoEspecCloud{
    "TVornDCPlanoEspecCloud", "TVornDCPlanoEspec",
    fw::AcoesDasEntradas(MenuConsultaCloud(), "TVornDCPlanoEspecCloud", "CodigoEmpresa")};

} // namespace vorn
