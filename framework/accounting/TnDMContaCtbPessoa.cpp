#include "framework/accounting/TnDMContaCtbPessoa.h"

#include "framework/accounting/CfgPlanoEspec.h"
#include "framework/accounting/ContaPlanoContas.h"
#include "framework/accounting/ContasNovasPlanoEspec.h"
#include "framework/base/Data.h"
#include "framework/base/Texto.h"
#include "framework/db/Conexao.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <set>

namespace fw {
namespace {

constexpr std::size_t kTamanhoDescricao = 50;

struct Intervalo {
    std::int64_t inicio = 0;
    std::int64_t fim = 0;
};

const char* NomeTipo(int tipoPessoa) {
    return tipoPessoa == kPessoaCliente ? "clientes" : "fornecedores";
}

const char* ColunaReserva(int tipoPessoa) {
    return tipoPessoa == kPessoaCliente ? "CONTACTBCLI" : "CONTACTBFOR";
}

std::int64_t Int64OuZero(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

Intervalo IntervaloDoGrupo(Conexao& con, int grupo, int tipoPessoa) {
    const auto* colunas =
        tipoPessoa == kPessoaCliente ? "INTCONTACLIINI,INTCONTACLIFIM" : "INTCONTAFORINI,INTCONTAFORFIM";
    const auto linha = TnDMSQLDataSet(con).PegarValoresCampo("GRUPESSOA", colunas,
                                                             "CODIGOGRUPESSOA = :pGrupo", {Variant(grupo)});
    if (linha.size() < 2) return {};
    return {Int64OuZero(linha[0]), Int64OuZero(linha[1])};
}

// The reservation table's key condition for the person, with its values.
std::pair<std::string, Valores> ChaveReserva(const GrupoPessoaEmpresa& grupo, int empresa, int pessoa) {
    if (grupo.usaGrupoPadrao)
        return {"CODIGOGRUPESSOA = :pGrupo AND CODIGOPESSOA = :pPessoa",
                {Variant(grupo.grupo), Variant(pessoa)}};
    return {"CODIGOEMPRESA = :pEmpresa AND CODIGOPESSOA = :pPessoa", {Variant(empresa), Variant(pessoa)}};
}

const char* TabelaReserva(const GrupoPessoaEmpresa& grupo) {
    return grupo.usaGrupoPadrao ? "GRUPESSOACONTACTB" : "PESSOACONTACTB";
}

// The code after the largest one in use inside the interval: reserved to any person of the group (or of the
// company) as client or supplier, or an account of the company chart.
std::int64_t ProximaContaLivre(Conexao& con, const GrupoPessoaEmpresa& grupo, int empresa, int tipoPessoa) {
    const auto intervalo = IntervaloDoGrupo(con, grupo.grupo, tipoPessoa);
    if (intervalo.inicio <= 0 || intervalo.fim < intervalo.inicio)
        throw ENError(fmt::format("O grupo de clientes/fornecedores {} não tem intervalo de contas de {}!",
                                  grupo.grupo, NomeTipo(tipoPessoa)));
    const std::string reservas =
        grupo.usaGrupoPadrao
            ? "SELECT CONTACTBCLI AS C FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :pGrupo UNION ALL "
              "SELECT CONTACTBFOR FROM GRUPESSOACONTACTB WHERE CODIGOGRUPESSOA = :pGrupo"
            : "SELECT CONTACTBCLI AS C FROM PESSOACONTACTB WHERE CODIGOEMPRESA = :pEmpresa UNION ALL "
              "SELECT CONTACTBFOR FROM PESSOACONTACTB WHERE CODIGOEMPRESA = :pEmpresa";
    const auto sql = fmt::format("SELECT MAX(X.C) FROM ({} UNION ALL SELECT CONTACTB FROM PLANOESPEC WHERE "
                                 "CODIGOEMPRESA = :pEmpresa) X WHERE X.C BETWEEN :pInicio AND :pFim",
                                 reservas);
    // Parameters bind in order of first appearance.
    Valores valores;
    if (grupo.usaGrupoPadrao) valores.emplace_back(grupo.grupo);
    valores.insert(valores.end(), {Variant(empresa), Variant(intervalo.inicio), Variant(intervalo.fim)});
    const auto rs = ExecutarSQL(con, sql, valores);
    const auto maior = rs->IsEmpty() ? 0 : Int64OuZero(rs->Valor(0, 0));
    const auto proxima = maior == 0 ? intervalo.inicio : maior + 1;
    if (proxima > intervalo.fim)
        throw EnCodigoEsgotado(fmt::format(
            "O intervalo de contas de {} do grupo de clientes/fornecedores {} ({} a {}) está esgotado!",
            NomeTipo(tipoPessoa), grupo.grupo, intervalo.inicio, intervalo.fim));
    return proxima;
}

void GravarReserva(Conexao& con, const GrupoPessoaEmpresa& grupo, int empresa, int pessoa, int tipoPessoa,
                   std::int64_t conta) {
    CamposValores valores;
    if (grupo.usaGrupoPadrao)
        valores.emplace_back("CODIGOGRUPESSOA", Variant(grupo.grupo));
    else
        valores.emplace_back("CODIGOEMPRESA", Variant(empresa));
    valores.emplace_back("CODIGOPESSOA", Variant(pessoa));
    valores.emplace_back(ColunaReserva(tipoPessoa), Variant(conta));
    Merge(con, TabelaReserva(grupo),
          {grupo.usaGrupoPadrao ? "CODIGOGRUPESSOA" : "CODIGOEMPRESA", "CODIGOPESSOA"}, valores);
}

std::string NomePessoa(Conexao& con, int pessoa) {
    const auto nome = TnDMSQLDataSet(con).PegarValorCampo("PESSOA", "NOMEPESSOA", "CODIGOPESSOA = :pPessoa",
                                                          {Variant(pessoa)});
    if (nome.IsNull()) throw ENError(fmt::format("Pessoa {} não encontrada!", pessoa));
    return Trim(nome.AsString());
}

// An account to create, checked before the first one is written.
struct ContaNovaPessoa {
    const LinhaContaCtbPessoa* linha = nullptr;
    std::string classificacao;
    std::string descricao;
};

ContaNovaPessoa ContaNovaDaLinha(Conexao& con, const TCfgPlanoEspec& cfg, const LinhaContaCtbPessoa& linha) {
    const auto& classificacao = linha.TipoPessoa == kPessoaCliente ? cfg.ClassifCli : cfg.ClassifFor;
    if (Trim(classificacao).empty())
        throw ENError(
            linha.TipoPessoa == kPessoaCliente
                ? "Não foi encontrada a classificação para contas clientes na configuração do plano "
                  "de contas da empresa!"
                : "Não foi encontrada a classificação para contas fornecedores na configuração do "
                  "plano de contas da empresa!");
    return {.linha = &linha,
            .classificacao = Trim(classificacao),
            .descricao = CortarUTF8(NomePessoa(con, linha.CodigoPessoa), kTamanhoDescricao)};
}

// What the chart's own client/supplier command gives an account nobody completes, and the group's nature.
CamposValores CamposContaPessoa(const TCfgPlanoEspec& cfg, const ContaNovaPessoa& nova) {
    CamposValores campos{{"CONTACTB", Variant(nova.linha->ContaCtb)},
                         {"CLASSIFCONTA", Variant(nova.classificacao)},
                         {"TIPOCONTA", Variant(kContaAnalitica)},
                         {"DESCRCONTA", Variant(nova.descricao)},
                         {"APELIDOCONTA", Variant(SugerirApelido(nova.descricao, 10))},
                         {"TIPOCONTACALC", Variant(1)},
                         {"EMITIRBALANCO", Variant(1)},
                         {"CTRLSALDO", Variant(1)},
                         {"TIPOCOTACAO", Variant(1)},
                         {"CONTAIMOB", Variant("0")},
                         {"TIPOCONTROLECONTABIL", Variant("LN")},
                         {"AJUSTEVALORPRESENTE", Variant("0")},
                         {"AJUSTEPATRIMONIAL", Variant("0")},
                         {"IMPAIRMENT", Variant("0")}};
    // Without a nature of its group the register suggests the title's.
    if (const auto natureza = cfg.NaturezaGrupo(NumeroGrupo(nova.classificacao)))
        campos.emplace_back("NATURSALDO", Variant(*natureza));
    return campos;
}

// The register works on the session's connection: the rows it writes are the caller's.
Sessao& SessaoDaConexao(Conexao& con) {
    auto& sessao = SessaoAtual();
    if (&sessao.GetConexao() != &con)
        throw ENError("As contas das pessoas só podem ser criadas na conexão da sessão atual.");
    return sessao;
}

} // namespace

int TipoPessoaDaLetra(std::string_view letra) {
    if (letra == "C" || letra == "c") return kPessoaCliente;
    if (letra == "F" || letra == "f") return kPessoaFornecedor;
    throw ENError(fmt::format("Tipo de pessoa inválido: \"{}\" (use C ou F)", letra));
}

GrupoPessoaEmpresa PegarGrupoPessoaEmpresa(Conexao& con, int empresa) {
    const auto linha = ExecutarSQL(con,
                                   "SELECT CE.USAGRUPESSOAPADRAO, CP.CODIGOGRUPESSOA FROM CFGEMPRESAGEM CE "
                                   "LEFT JOIN CFGEMPRESACTB CC ON CC.CODIGOEMPRESA = CE.CODIGOEMPRESA "
                                   "LEFT JOIN CFGPLANOPADRAO CP ON CP.CODIGOPADRAO = CC.CODIGOPADRAO "
                                   "WHERE CE.CODIGOEMPRESA = :pEmpresa",
                                   {Variant(empresa)});
    if (!linha->IsEmpty() && !linha->Valor(0, 0).IsNull() && Trim(linha->Valor(0, 0).AsString()) == "1") {
        const auto grupo = static_cast<int>(Int64OuZero(linha->Valor(0, 1)));
        if (grupo != 0) return {.usaGrupoPadrao = true, .grupo = grupo};
    }
    return {.usaGrupoPadrao = false, .grupo = PegarDadosCfgPlanoEspec(con, empresa).CodigoGruPessoa};
}

void TnDMContaCtbPessoa::AdicionarLinha(int pessoa, std::int64_t conta, int tipoPessoa) {
    linhas_.push_back({.CodigoPessoa = pessoa, .ContaCtb = conta, .TipoPessoa = tipoPessoa});
}

std::vector<std::int64_t> TnDMContaCtbPessoa::CriarContaCtb() {
    const auto cfg = PegarDadosCfgPlanoEspec(con_, empresa_);
    TnDMSQLDataSet sql(con_);
    std::vector<ContaNovaPessoa> novas;
    std::set<std::int64_t> vistas;
    for (const auto& linha : linhas_) {
        // 0: the person has no code of this kind yet.
        if (linha.ContaCtb <= 0 || !vistas.insert(linha.ContaCtb).second) continue;
        if (sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :pEmpresa AND CONTACTB = :pConta",
                                 {Variant(empresa_), Variant(linha.ContaCtb)}))
            continue;
        novas.push_back(ContaNovaDaLinha(con_, cfg, linha));
    }
    if (novas.empty()) return {};
    std::vector<std::int64_t> criadas;
    Transacao transacao(con_);
    ContasNovasPlanoEspec plano(SessaoDaConexao(con_), empresa_);
    for (const auto& nova : novas) {
        plano.Incluir(fmt::format("Conta {} da pessoa {}", nova.linha->ContaCtb, nova.linha->CodigoPessoa),
                      CamposContaPessoa(cfg, nova));
        criadas.push_back(nova.linha->ContaCtb);
    }
    transacao.Confirmar();
    return criadas;
}

std::int64_t PegarReservaContaPessoa(Conexao& con, int empresa, int pessoa, std::string_view letra) {
    const int tipo = TipoPessoaDaLetra(letra);
    const auto grupo = PegarGrupoPessoaEmpresa(con, empresa);
    const auto [condicao, valores] = ChaveReserva(grupo, empresa, pessoa);
    return Int64OuZero(
        TnDMSQLDataSet(con).PegarValorCampo(TabelaReserva(grupo), ColunaReserva(tipo), condicao, valores));
}

std::int64_t GerarNovaContaCtbParaPessoa(Conexao& con, int empresa, int pessoa, std::string_view letra) {
    const int tipo = TipoPessoaDaLetra(letra);
    Transacao transacao(con);
    auto conta = PegarReservaContaPessoa(con, empresa, pessoa, letra);
    if (conta == 0) {
        const auto grupo = PegarGrupoPessoaEmpresa(con, empresa);
        conta = ProximaContaLivre(con, grupo, empresa, tipo);
        GravarReserva(con, grupo, empresa, pessoa, tipo, conta);
    }
    TnDMContaCtbPessoa contas(con);
    contas.SetCodigoEmpresa(empresa);
    contas.AdicionarLinha(pessoa, conta, tipo);
    contas.CriarContaCtb();
    transacao.Confirmar();
    return conta;
}

} // namespace fw
