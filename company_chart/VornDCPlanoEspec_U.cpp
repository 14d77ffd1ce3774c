#include "company_chart/VornDCPlanoEspec_U.h"

#include "company_chart/ConsultasPlanoEmpresa.h"
#include "company_chart/TextoClassificado.h"
#include "framework/accounting/Classificacao.h"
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

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <set>

namespace fw {
namespace {

constexpr int kTamanhoTextoDCPlanoEspec = 90;
constexpr std::int64_t kMaiorConta = 99999999999999; // 14 digits
constexpr const char* kAlias = "T_T";
constexpr const char* kCaptionDCPlanoEspec = "Plano de Contas Específico";
constexpr const char* kSemTextoCliFor = "CAST('' AS VARCHAR(20))";
constexpr const char* kTextoCliFor =
    "CAST(CASE WHEN PE.CONTACTB = PC.CONTACTBCLI THEN 'Conta Cliente' WHEN PE.CONTACTB = PC.CONTACTBFOR "
    "THEN 'Conta Fornecedor' ELSE '' END AS VARCHAR(20))";

bool EhWeb(const Sessao& sessao) {
    return sessao.Modo() == ModoExecucao::Web;
}

bool UsaConsultaEscritorio(Sessao& sessao) {
    return !EhWeb(sessao) && ModulosDoEscritorio(sessao.GetPersonalizacao().Modulos());
}

// The select list of the lookup over PLANOESPEC PE; the office form lists each account of the office
// companies once and has no TIPOCONTROLECONTABIL.
std::string CabecalhoConsulta(bool escritorio, std::string_view textoCliFor) {
    return fmt::format(
        "SELECT {}PE.CODIGOEMPRESA, PE.CONTACTB, PE.TIPOCONTA, PE.DESCRCONTA, {} AS DESCRCONTAAUX, "
        "PE.APELIDOCONTA, PE.CLASSIFCONTA, PE.CONTAIMOB, {}CAST('' AS VARCHAR(14)) AS INSCRFEDERAL, "
        "CAST(CASE WHEN PE.TIPOCONTA = 1 THEN 'S' ELSE 'A' END AS VARCHAR(1)) AS TIPOCONTAAUX, {} AS "
        "DESCRCONTACLIFOR FROM PLANOESPEC PE {}",
        escritorio ? "DISTINCT " : "",
        ExpressaoTextoClassificado("PE.CLASSIFCONTA", "PE.TIPOCONTA", "PE.DESCRCONTA",
                                   kTamanhoTextoDCPlanoEspec),
        escritorio ? "" : "PE.TIPOCONTROLECONTABIL, ", textoCliFor,
        escritorio ? "JOIN ESCRITORIO E ON E.CODIGOEMPRESA = PE.CODIGOEMPRESA " : "");
}

std::vector<CampoTela> CamposConsulta(bool escritorio) {
    std::vector<CampoTela> campos{
        {.nome = "CODIGOEMPRESA", .required = true},
        CampoDefinido("CONTACTB", {.caption = "Código da Conta",
                                   .hint = "Informe um código para a conta",
                                   .tipo = TipoCampo::Largeint,
                                   .tamanho = 14,
                                   .required = true,
                                   .minimo = Variant(0),
                                   .maximo = Variant(kMaiorConta),
                                   .mensagemErro = "Conta contábil inválida!"}),
        CampoDefinido(
            "TIPOCONTA",
            {.caption = "Tipo", .tipo = TipoCampo::Smallint, .required = true, .listaValores = "S=1;A=2"}),
        CampoDefinido("DESCRCONTA", {.caption = "Descrição", .tipo = TipoCampo::String, .tamanho = 85}),
        CampoDefinido("DESCRCONTAAUX", {.caption = "Descrição",
                                        .tipo = TipoCampo::String,
                                        .tamanho = kTamanhoTextoDCPlanoEspec,
                                        .visible = false}),
        CampoDefinido("APELIDOCONTA", {.caption = "Apelido Conta",
                                       .tipo = TipoCampo::String,
                                       .tamanho = 30,
                                       .required = true,
                                       .upperCase = true}),
        CampoDefinido(
            "CLASSIFCONTA",
            {.caption = "Classificação", .tipo = TipoCampo::String, .tamanho = 30, .required = true}),
        CampoDefinido("CONTAIMOB", {.caption = "Controle Patrimonial",
                                    .tipo = TipoCampo::String,
                                    .tamanho = 1,
                                    .required = true,
                                    .listaValores = "Sim=1;Não=0;Ativo Biológico=2",
                                    .visible = false}),
    };
    if (!escritorio)
        campos.push_back(
            CampoDefinido("TIPOCONTROLECONTABIL", {.caption = "Tipo de Controle Contábil",
                                                   .tipo = TipoCampo::String,
                                                   .tamanho = 2,
                                                   .required = true,
                                                   .padrao = Variant("LN"),
                                                   .listaValores = "Ambos=LN;Societário=LS;Fiscal=LF",
                                                   .captionGrupo = "IFRS"}));
    // Filled only by the tax-id search; never written back.
    const std::pair<const char*, int> auxiliares[] = {
        {"TIPOCONTAAUX", 1}, {"INSCRFEDERAL", 50}, {"DESCRCONTACLIFOR", 20}};
    for (const auto& [nome, tamanho] : auxiliares)
        campos.push_back(CampoDefinido(
            nome, {.tipo = TipoCampo::String, .tamanho = tamanho, .visible = false, .naoImportar = true}));
    return campos;
}

enum class Variante { Padrao, Web, Escritorio };

DeclaracaoTela DeclaracaoConsultaDCPlanoEspec(Variante variante) {
    const bool escritorio = variante == Variante::Escritorio;
    return {
        .tabela = "PLANOESPEC",
        // A derived table, so that filters may name the built columns on both dialects.
        .sql = fmt::format("SELECT * FROM ({}) T_T {} ORDER BY T_T.CODIGOEMPRESA, T_T.CONTACTB",
                           CabecalhoConsulta(escritorio, kSemTextoCliFor), kMarcadorSelecao),
        .alias = kAlias,
        .chave = "CODIGOEMPRESA;CONTACTB",
        .campos = CamposConsulta(escritorio),
        .indices = {{.nome = "Classificação / Descrição",
                     .campos = variante == Variante::Web ? "CODIGOEMPRESA;CLASSIFCONTA;TIPOCONTA;DESCRCONTA"
                                                         : "CODIGOEMPRESA;DESCRCONTAAUX"},
                    {.nome = "Conta Contábil", .campos = "CONTACTB"}},
        .classeConsulta = {},
        .menu = std::nullopt,
        .verificaSelecao = "CodigoEmpresa",
    };
}

const DeclaracaoTela& DeclaracaoDCPlanoEspec(Variante variante) {
    static const DeclaracaoTela padrao = DeclaracaoConsultaDCPlanoEspec(Variante::Padrao);
    static const DeclaracaoTela web = DeclaracaoConsultaDCPlanoEspec(Variante::Web);
    static const DeclaracaoTela escritorio = DeclaracaoConsultaDCPlanoEspec(Variante::Escritorio);
    switch (variante) {
    case Variante::Web:
        return web;
    case Variante::Escritorio:
        return escritorio;
    default:
        return padrao;
    }
}

const DeclaracaoTela& DeclaracaoDaSessao(Sessao& sessao) {
    if (EhWeb(sessao)) return DeclaracaoDCPlanoEspec(Variante::Web);
    return DeclaracaoDCPlanoEspec(UsaConsultaEscritorio(sessao) ? Variante::Escritorio : Variante::Padrao);
}

// ---- Menu ----

int M(ModuloSistema m) {
    return static_cast<int>(m);
}

std::vector<ItemMenu> MenuConsulta() {
    using enum ModuloSistema;
    return {
        {{M(Vorn), M(Lomba)},
         "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas",
         kCaptionDCPlanoEspec,
         6},
        {{M(Mesto)}, "01 Cadastros\\00 Consultas\\05 Contabilidade", kCaptionDCPlanoEspec, 10, true},
        {{M(Prael), M(Drub)},
         "01 Cadastros\\07 Tabelas Contábeis\\00 Consultas\\00 Contabilidade",
         kCaptionDCPlanoEspec,
         20},
        {{M(Ispor)}, "01 Cadastros\\00 Consultas\\05 Contabilidade", kCaptionDCPlanoEspec, 10},
        {{M(Veska)}, "01 Cadastros\\25 Custos e Produtividade\\00 Consultas", kCaptionDCPlanoEspec, 70},
        {{M(Tirun)}, "01 Cadastros\\00 Consultas\\10 Configurações", kCaptionDCPlanoEspec, 0, true},
        {{M(Dulmo)}, "01 Cadastros\\00 Consultas", kCaptionDCPlanoEspec, 6, false, false, true},
        {{M(Fendo)}, "01 Cadastros\\00 Consultas", kCaptionDCPlanoEspec, 0},
        {{M(Nurex)}, "05 Utilitários\\121 Produtos e Serviços", "Manutenção Conta Contábil", 15},
    };
}

std::vector<ItemMenu> MenuConsultaCloud() {
    using enum ModuloSistema;
    return {
        {{M(Vorn)}, "01 Cadastros\\02 Plano de Contas Específico\\00 Consultas", kCaptionDCPlanoEspec, 6},
        {{M(Mesto)}, "01 Cadastros\\00 Consultas\\05 Contabilidade", kCaptionDCPlanoEspec, 10},
    };
}

// ---- Reading the filter ----

// The filter's ":name" parameters in order of first appearance, as the connection binds them.
std::vector<std::string> NomesParametros(std::string_view sql) {
    std::vector<std::string> nomes;
    for (std::size_t i = 0; i < sql.size();) {
        if (const auto fim = FimTrechoInerte(sql, i); fim != i) {
            i = fim;
            continue;
        }
        const bool parametro = sql[i] == ':' && i + 1 < sql.size() && EhInicioIdentificador(sql[i + 1]) &&
                               (i == 0 || sql[i - 1] != ':');
        if (!parametro) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < sql.size() && EhCaractereIdentificador(sql[j]))
            ++j;
        auto nome = MaiusculasAscii(sql.substr(i + 1, j - i - 1));
        if (std::find(nomes.begin(), nomes.end(), nome) == nomes.end()) nomes.push_back(std::move(nome));
        i = j;
    }
    return nomes;
}

// The value bound in the first condition naming `coluna` (up to the next AND / OR); nullopt when there is
// none.
std::optional<Variant> ValorDaCondicao(std::string_view filtro, const std::vector<Variant>& valores,
                                       std::string_view coluna) {
    const auto maiusculo = MaiusculasAscii(filtro);
    const auto pos = maiusculo.find(MaiusculasAscii(coluna));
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

std::string TermoDescricao(std::string_view filtro, const std::vector<Variant>& valores) {
    const auto valor = ValorDaCondicao(filtro, valores, "DESCRCONTA");
    if (!valor || valor->IsNull()) return {};
    return TermoEntrePercentuais(valor->AsString());
}

std::int64_t NumeroOuZero(const std::optional<Variant>& valor) {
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
std::string CondicaoBuscaDescricao(Conexao& con, std::string_view alias, const Variant& empresa,
                                   const std::string& termoEscapado) {
    const std::string porEmpresa = empresa.IsNull() ? "" : "CODIGOEMPRESA = :pEmpresa AND ";
    std::vector<Variant> valores;
    if (!empresa.IsNull()) valores.push_back(empresa);
    valores.emplace_back(termoEscapado);
    const auto encontradas = ExecutarSQLRO(
        con,
        "SELECT CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA FROM PLANOESPEC WHERE " + porEmpresa +
            "UPPER({SEMACENTO(DESCRCONTA)}) LIKE '%' || UPPER({SEMACENTO(:pTermo)}) || '%' ESCAPE '\\'",
        valores);
    std::map<std::int64_t, std::vector<Variant>> contas;   // by company
    std::map<std::int64_t, std::set<std::string>> titulos; // classifications whose titles are shown
    for (std::size_t i = 0; i < encontradas->RecordCount(); ++i) {
        const auto e = encontradas->Valor(i, 0).AsInt64();
        if (encontradas->Valor(i, 2).AsInt() == 2) contas[e].push_back(encontradas->Valor(i, 1));
        for (auto c = encontradas->Valor(i, 3).AsString(); !c.empty(); c = RetirarUltimoNivelClassificacao(c))
            titulos[e].insert(c);
    }
    for (const auto& [e, classificacoes] : titulos) {
        const auto sinteticas = ExecutarSQLRO(
            con,
            "SELECT CONTACTB, CLASSIFCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :pEmpresa AND TIPOCONTA = 1",
            {Variant(e)});
        for (std::size_t i = 0; i < sinteticas->RecordCount(); ++i)
            if (classificacoes.contains(sinteticas->Valor(i, 1).AsString()))
                contas[e].push_back(sinteticas->Valor(i, 0));
    }
    if (contas.empty()) return "1 = 0";
    std::string condicao;
    for (const auto& [e, codigos] : contas)
        condicao +=
            fmt::format("{}({}.CODIGOEMPRESA = {} AND {})", condicao.empty() ? "" : " OR ", alias, e,
                        CriarFiltroIn(std::string(alias) + ".CONTACTB", codigos, TipoCampo::Largeint));
    return "(" + condicao + ")";
}

// A query whose parameters are named as it is written; the values follow the text's order at the end.
class ConsultaNomeada {
public:
    std::string Parametro(std::string nome, Variant valor) {
        valores_[MaiusculasAscii(nome)] = std::move(valor);
        return ":" + nome;
    }
    std::vector<Variant> Valores(std::string_view sql) const {
        std::vector<Variant> valores;
        for (const auto& nome : NomesParametros(sql))
            valores.push_back(valores_.at(nome));
        return valores;
    }

private:
    std::map<std::string, Variant> valores_;
};

} // namespace

std::string InscricaoFederalDaBusca(std::string_view texto) {
    const auto digitos = LimparStrToInscricaoFederal(texto);
    const bool valida =
        (digitos.size() == 14 && ValidarCNPJ(digitos)) || (digitos.size() == 11 && ValidarCPF(digitos));
    return valida ? FormatarInscrFederal(digitos) : std::string();
}

// ---- TVornDCPlanoEspec ----

TVornDCPlanoEspec::TVornDCPlanoEspec(Sessao& sessao)
    : TVornDCPlanoEspec(sessao, DeclaracaoDaSessao(sessao)) {}

TVornDCPlanoEspec::TVornDCPlanoEspec(Sessao& sessao, const DeclaracaoTela& declaracao)
    : TnDCClientDataSet(sessao, declaracao) {}

std::string TVornDCPlanoEspec::PegarVerificaSelecao() const {
    return ModulosDoEscritorio(GetSessao().GetPersonalizacao().Modulos()) ? std::string() : "CodigoEmpresa";
}

void TVornDCPlanoEspec::DepoisConfigurar() {
    TnDCClientDataSet::DepoisConfigurar();
    LigarExibicaoClassificada(CDS().FieldByName("DESCRCONTAAUX"), CDS().FieldByName("TIPOCONTA"));
    AdicionarAcaoDescricaoCompleta(*this, [this] { ListarDescricaoDetalhada(); });
}

void TVornDCPlanoEspec::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                       const std::vector<Variant>& valores) {
    const auto termo = TermoDescricao(filtro, valores);
    if (termo.empty()) return TnDCClientDataSet::FetchRegistros(filtro, ordem, valores);
    const auto empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
    TnDCClientDataSet::FetchRegistros(
        CondicaoBuscaDescricao(GetSessao().GetConexao(), kAlias, empresa, EscaparLike(termo)), ordem);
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

// ---- TVornDCPlanoEspecCloud ----

TVornDCPlanoEspecCloud::TVornDCPlanoEspecCloud(Sessao& sessao) : TVornDCPlanoEspec(sessao) {
    RegistrarMetodo("CriarContasPessoaCloud", [this](const nlohmann::json& argumentos) {
        const auto inscricao = argumentos.value("inscricaoFederal", std::string());
        Variant empresa = GetSessao().Selecao().GetParam("CodigoEmpresa");
        if (argumentos.contains("empresa")) empresa = Variant(argumentos.at("empresa").get<int>());
        if (empresa.IsNull()) throw EnParam("empresa", "Empresa não informada!");
        // The lookup itself is open to every user; adding accounts takes the chart register's right.
        web::ChecarDireitoClasse(GetSessao(), "TVornDMPlanoEspec");
        return nlohmann::json{{"contas", CriarContasPessoa(inscricao, empresa.AsInt())}};
    });
}

void TVornDCPlanoEspecCloud::FetchRegistros(const std::string& filtro, std::string_view ordem,
                                            const std::vector<Variant>& valores) {
    if (MaiusculasAscii(Trim(filtro)).find("INSCRFEDERAL") == std::string::npos)
        return TVornDCPlanoEspec::FetchRegistros(filtro, ordem, valores);

    auto& sessao = GetSessao();
    auto empresa = NumeroOuZero(ValorDaCondicao(filtro, valores, "CODIGOEMPRESA"));
    if (empresa == 0) empresa = NumeroOuZero(sessao.Selecao().GetParam("CodigoEmpresa"));
    const auto conta = NumeroOuZero(ValorDaCondicao(filtro, valores, "CONTACTB"));
    const auto termo = TermoDescricao(filtro, valores);
    const auto inscrito = ValorDaCondicao(filtro, valores, "INSCRFEDERAL");
    const auto inscricao =
        inscrito && !inscrito->IsNull() ? InscricaoFederalDaBusca(inscrito->AsString()) : std::string();
    const bool escritorio = UsaConsultaEscritorio(sessao);

    ConsultaNomeada consulta;
    const auto pEmpresa = consulta.Parametro("pVornEmpresa", Variant(empresa));
    std::vector<std::string> partes;
    if (!inscricao.empty()) {
        const auto grupo = PegarGrupoPessoaEmpresa(sessao.GetConexao(), static_cast<int>(empresa));
        const auto pInscricao = consulta.Parametro("pVornInscricao", Variant("%" + inscricao + "%"));
        const auto filtroInscricao = fmt::format(
            "WHERE ((PE.CODIGOEMPRESA = {}) AND (PC.INSCRFEDERAL LIKE {}))", pEmpresa, pInscricao);
        if (grupo.usaGrupoPadrao)
            partes.push_back(fmt::format(
                "{}LEFT JOIN (SELECT GC.CONTACTBCLI, GC.CONTACTBFOR, GC.CODIGOGRUPESSOA, P.INSCRFEDERAL "
                "FROM PESSOA P JOIN GRUPESSOACONTACTB GC ON GC.CODIGOPESSOA = P.CODIGOPESSOA) PC ON "
                "(PC.CONTACTBCLI = PE.CONTACTB OR PC.CONTACTBFOR = PE.CONTACTB) {} AND PC.CODIGOGRUPESSOA = "
                "{}",
                CabecalhoConsulta(escritorio, kTextoCliFor), filtroInscricao,
                consulta.Parametro("pVornGrupo", Variant(grupo.grupo))));
        else
            partes.push_back(fmt::format(
                "{}LEFT JOIN (SELECT PC.CODIGOEMPRESA, PC.CONTACTBCLI, PC.CONTACTBFOR, P.INSCRFEDERAL FROM "
                "PESSOA P JOIN PESSOACONTACTB PC ON PC.CODIGOPESSOA = P.CODIGOPESSOA) PC ON PC.CODIGOEMPRESA "
                "= "
                "PE.CODIGOEMPRESA AND (PC.CONTACTBCLI = PE.CONTACTB OR PC.CONTACTBFOR = PE.CONTACTB) {}",
                CabecalhoConsulta(escritorio, kTextoCliFor), filtroInscricao));
    }
    if (!termo.empty())
        partes.push_back(fmt::format(
            "{}WHERE {}", CabecalhoConsulta(escritorio, kSemTextoCliFor),
            CondicaoBuscaDescricao(sessao.GetConexao(), "PE", Variant(empresa), EscaparLike(termo))));
    if (conta > 0)
        partes.push_back(fmt::format("{}WHERE PE.CODIGOEMPRESA = {} AND PE.CONTACTB = {}",
                                     CabecalhoConsulta(escritorio, kSemTextoCliFor), pEmpresa,
                                     consulta.Parametro("pVornConta", Variant(conta))));
    if (partes.empty()) return TVornDCPlanoEspec::FetchRegistros(filtro, ordem, valores);

    std::string sql;
    for (const auto& parte : partes)
        sql += (sql.empty() ? "" : " UNION ") + parte;
    sql += " ORDER BY 1, 2";
    // Configures and empties the dataset; then the union's rows replace the framework's fetch.
    TnDCClientDataSet::FetchRegistros("1 = 0");
    CDS().Abrir(sessao.GetConexao(), sql, consulta.Valores(sql));
    if (!ordem.empty()) CDS().SetIndexFieldNames(ordem);
}

std::vector<std::int64_t> TVornDCPlanoEspecCloud::CriarContasPessoa(std::string_view inscricaoFederal,
                                                                    int empresa) {
    const auto inscricao = InscricaoFederalDaBusca(inscricaoFederal);
    if (inscricao.empty()) return {};
    auto& con = GetSessao().GetConexao();
    const auto grupo = PegarGrupoPessoaEmpresa(con, empresa);
    const auto pessoas =
        grupo.usaGrupoPadrao
            ? ExecutarSQL(
                  con,
                  "SELECT P.CODIGOPESSOA, GC.CONTACTBCLI, GC.CONTACTBFOR FROM GRUPESSOACONTACTB GC JOIN "
                  "PESSOA P ON P.CODIGOPESSOA = GC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "GC.CODIGOGRUPESSOA = :pGrupo ORDER BY P.CODIGOPESSOA",
                  {Variant(inscricao), Variant(grupo.grupo)})
            : ExecutarSQL(
                  con,
                  "SELECT P.CODIGOPESSOA, PC.CONTACTBCLI, PC.CONTACTBFOR FROM PESSOACONTACTB PC JOIN "
                  "PESSOA P ON P.CODIGOPESSOA = PC.CODIGOPESSOA WHERE P.INSCRFEDERAL = :pInscricao AND "
                  "PC.CODIGOEMPRESA = :pEmpresa ORDER BY P.CODIGOPESSOA",
                  {Variant(inscricao), Variant(empresa)});
    TnDMContaCtbPessoa contas(con);
    contas.SetCodigoEmpresa(empresa);
    for (std::size_t i = 0; i < pessoas->RecordCount(); ++i) {
        const auto pessoa = pessoas->Valor(i, 0).AsInt();
        contas.AdicionarLinha(pessoa, NumeroOuZero(pessoas->Valor(i, 1)), kPessoaCliente);
        contas.AdicionarLinha(pessoa, NumeroOuZero(pessoas->Valor(i, 2)), kPessoaFornecedor);
    }
    if (contas.Linhas().empty()) return {};
    return contas.CriarContaCtb();
}

static const RegistrarClasse<TVornDCPlanoEspec> regDCPlanoEspec{
    "TVornDCPlanoEspec", "TnDMClientDataSet",
    AcoesPorModulo("TVornDCPlanoEspec", MenuConsulta(), SelecaoAcao::EmpresaForaDoEscritorio)};
static const RegistrarClasse<TVornDCPlanoEspecSemFiltrarEmpresa> regDCPlanoEspecSemFiltrarEmpresa{
    "TVornDCPlanoEspecSemFiltrarEmpresa", "TVornDCPlanoEspec",
    AcoesPorModulo("TVornDCPlanoEspecSemFiltrarEmpresa", MenuConsulta(), SelecaoAcao::Nenhuma)};
static const RegistrarClasse<TVornDCPlanoEspecCloud> regDCPlanoEspecCloud{
    "TVornDCPlanoEspecCloud", "TVornDCPlanoEspec",
    AcoesPorModulo("TVornDCPlanoEspecCloud", MenuConsultaCloud(), SelecaoAcao::EmpresaForaDoEscritorio)};

static const RegistroLigacao ligacaoDCPlanoEspec{"CONTACTB",
                                                 {.classeConsulta = "VornDCPlanoEspec",
                                                  .classeCadastro = "VornDMPlanoEspec",
                                                  .camposChave = "CodigoEmpresa;ContaCtb",
                                                  .campoResultado = "DescrConta"}};

} // namespace fw
