#include "core/chart_conversion/VornDPLimparContaPadraoPlanoEspec_U.h"

#include "core/chart_conversion/ConversaoTrocaPlano.h"
#include "core/chart_conversion/DescritoresTrocaPlano.h"
#include "entries/managerial_balances/SaldoCtbMensal.h"
#include "framework/base/Texto.h"
#include "framework/db/ErroParaUsuario.h"
#include "framework/db/Esquema.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/db/TravaLinhas.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/Registro.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Dialogo.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

namespace vorn {
namespace {

using fw::TipoMensagem;
using fw::Variant;

constexpr const char* kClasseDPLimparContaPadraoPlanoEspec = "TVornDPLimparContaPadraoPlanoEspec";
constexpr std::int64_t kTetoLimparContaPadraoPlanoEspec = 9999999999;

const fw::DeclaracaoProcesso kDeclDPLimparContaPadraoPlanoEspec{
    .caption = "Limpar Conta Padrão no Plano Específico",
    .itens = {{.alias = "pCodigoEmpresa",
               .tipo = fw::TipoItemParam::Inclusao,
               .dicionario = "CODIGOEMPRESA",
               .requerido = true}},
    .menus = {{.categoria = "40 Utilitários\\100 Plano de Contas",
               .caption = "Limpar Conta Padrão no Plano Específico",
               .ordem = 30}},
};

std::int64_t CodigoLimparContaPadrao(const Variant& v) {
    return v.IsNull() ? 0 : v.AsInt64();
}

std::string TextoLimparContaPadrao(const Variant& v) {
    return v.IsNull() ? std::string() : fw::Trim(v.AsString());
}

// The account's registered columns after the key, copied as they stand under the new code.
std::string ColunasLimparContaPadrao() {
    std::string r;
    for (const auto& c : fw::RegistroEsquema::Instancia().Achar("PLANOESPEC")->colunas) {
        const auto nome = fw::MaiusculaASCII(c.nome);
        if (nome != "CODIGOEMPRESA" && nome != "CONTACTB") r += ", " + nome;
    }
    return r;
}

} // namespace

TVornDPLimparContaPadraoPlanoEspec::TVornDPLimparContaPadraoPlanoEspec(fw::Sessao& s)
    : TnDMPowerParam(s, kDeclDPLimparContaPadraoPlanoEspec) {}

// New codes stay below the first code the company's person group reserves for suppliers and clients.
void TVornDPLimparContaPadraoPlanoEspec::CarregarLimiteEmpresa(int empresa) {
    auto& sql = GetSessao().SQL();
    FLimiteConta = kTetoLimparContaPadraoPlanoEspec;
    const fw::Valores e{Variant(empresa)};
    if (TextoLimparContaPadrao(
            sql.PegarValorCampo("CFGEMPRESAGEM", "USAGRUPESSOAPADRAO", "CODIGOEMPRESA = :e", e)) != "1")
        return;
    const auto grupo = CodigoLimparContaPadrao(
        sql.PegarValorCampo("CFGPLANOESPEC", "CODIGOGRUPESSOA", "CODIGOEMPRESA = :e", e));
    if (grupo == 0) return;
    for (const auto& v : sql.PegarValoresCampo("GRUPESSOA", "INTCONTAFORINI,INTCONTACLIINI",
                                               "CODIGOGRUPESSOA = :g", {Variant(grupo)}))
        if (const auto n = CodigoLimparContaPadrao(v); n > 0 && n < FLimiteConta) FLimiteConta = n;
}

// The first free code above the range (the one after the last given when it is free), below the ceiling.
void TVornDPLimparContaPadraoPlanoEspec::ProximaContaLivre(int empresa, std::int64_t contaFinal) {
    auto& sql = GetSessao().SQL();
    const fw::Valores e{Variant(empresa)};
    if (FContaCtbNova == 0 || FContaCtbNova > FLimiteConta)
        FContaCtbNova = sql.PegarCodigoVago("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e", contaFinal + 1,
                                            FLimiteConta, e);
    else
        ++FContaCtbNova;
    if (sql.PegarTemRegistro("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e AND CONTACTB = :c",
                             {Variant(empresa), Variant(FContaCtbNova)}))
        FContaCtbNova = sql.PegarCodigoVago("PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e", FContaCtbNova + 1,
                                            FLimiteConta, e);
}

// A full copy of the account under the first free code above the range, below the ceiling.
std::int64_t TVornDPLimparContaPadraoPlanoEspec::CriarContaPlanoEspec(int empresa, std::int64_t conta,
                                                                      std::int64_t contaFinal) {
    try {
        ProximaContaLivre(empresa, contaFinal);
    } catch (const fw::EnCodigoEsgotado&) {
        throw fw::ENError("Falha na geração da numeração da conta contábil!");
    }
    if (contaFinal >= FContaCtbNova || FContaCtbNova > FLimiteConta)
        throw fw::ENError("Falha na geração da numeração da conta contábil!");
    const auto colunas = ColunasLimparContaPadrao();
    const auto n = GetSessao().GetConexao().ExecuteDirect(
        fmt::format(
            "INSERT INTO PLANOESPEC (CODIGOEMPRESA, CONTACTB{0}) SELECT CODIGOEMPRESA, CAST(:n AS BIGINT){0} "
            "FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :c",
            colunas),
        {Variant(FContaCtbNova), Variant(empresa), Variant(conta)});
    return n > 0 ? FContaCtbNova : 0;
}

void TVornDPLimparContaPadraoPlanoEspec::ExecutarProcesso() {
    TnDMPowerParam::ExecutarProcesso();
    if (fw::nMessageDlg("Deseja realmente continuar com o processamento das empresas?",
                        fw::TipoDialogo::Confirmacao, {"Sim", "Não"},
                        "LimparContaPadraoPlanoEspec.Confirma") != 0)
        return;
    auto& con = GetSessao().GetConexao();
    std::vector<Variant> valores;
    const auto filtro = fw::FiltroIntervaloVinculado(
        "T0.CODIGOEMPRESA", fw::Trim(Param("pCodigoEmpresa").GetAsString()), valores);
    const auto empresas = con.ExecuteQuery("SELECT T0.CODIGOEMPRESA, T1.CODIGOPADRAO, T1.CONTAINICIAL, "
                                           "T1.CONTAFINAL, E.NOMEEMPRESA FROM CFGEMPRESACTB "
                                           "T0 LEFT JOIN CFGPLANOPADRAO T1 ON T0.CODIGOPADRAO = "
                                           "T1.CODIGOPADRAO JOIN EMPRESA E ON E.CODIGOEMPRESA = "
                                           "T0.CODIGOEMPRESA WHERE 0 = 0" +
                                               filtro + " ORDER BY T0.CODIGOEMPRESA, T1.CODIGOPADRAO",
                                           valores);
    if (empresas->RecordCount() == 0) {
        Msg(TipoMensagem::Erro, "Nenhuma empresa com configuração contábil foi encontrada no intervalo "
                                "informado: nada foi alterado.");
        return;
    }
    auto& progresso = Progresso();
    progresso.Iniciar(static_cast<std::int64_t>(empresas->RecordCount()),
                      "Verificando contas específicas inválidas...");
    for (const auto& l : empresas->Linhas()) {
        VerificarCancelamento();
        const auto empresa = static_cast<int>(l[0].AsInt64());
        const auto titulo = fmt::format("{:04}  {}", empresa, TextoLimparContaPadrao(l[4]));
        if (l[1].IsNull()) {
            Msg(TipoMensagem::Erro, titulo + " - Não está configurada para utilizar Plano Padrão!");
            progresso.Avancar();
            continue;
        }
        const auto grupo = MsgTree(TipoMensagem::Titulo, titulo);
        try {
            GetSessao().ExigirEmpresa(empresa);
            for (const auto& linha :
                 LimparEmpresa(empresa, static_cast<int>(l[1].AsInt64()), CodigoLimparContaPadrao(l[2]),
                               CodigoLimparContaPadrao(l[3])))
                MsgTree(linha.tipo, linha.texto, grupo);
        } catch (const std::exception& e) {
            const auto no =
                MsgTree(TipoMensagem::Erro, "Empresa não alterada: " + fw::TextoErroParaUsuario(e), grupo);
            ControleMensagem().MarcarFalha(no);
        }
        const auto filtroEmpresa = std::to_string(empresa);
        for (const auto& classe : {fw::PegarNomeClasseLctoCtb(true), std::string("TVornDCLctoCtb"),
                                   std::string("TVornDMImplSaldoCtb"), std::string("TVornDCImplSaldoCtb"),
                                   std::string("TVornDMPlanoEspec"), std::string("TVornDCPlanoEspec")})
            fw::AtualizarDM(classe, filtroEmpresa);
        progresso.Avancar();
    }
    Msg(TipoMensagem::Informacao2, "Operação Concluída!");
}

// One company in its own transaction; answers its lines, which reach the tree only once it committed.
std::vector<TVornDPLimparContaPadraoPlanoEspec::Linha>
TVornDPLimparContaPadraoPlanoEspec::LimparEmpresa(int empresa, int padrao, std::int64_t inicial,
                                                  std::int64_t final) {
    auto& con = GetSessao().GetConexao();
    fw::Transacao transacao(con);
    fw::TravarLinhas(con, "CFGEMPRESACTB", "CODIGOEMPRESA = :e", {Variant(empresa)});
    FContaCtbNova = 0;
    std::vector<ContaInvalida> invalidas;
    const auto rs = con.ExecuteQuery("SELECT DISTINCT T0.CONTACTB, T0.DESCRCONTA, T0.TIPOCONTA, "
                                     "T0.CLASSIFCONTA FROM PLANOESPEC T0 LEFT JOIN "
                                     "PLANOPADRAO T1 ON T0.CONTACTB = T1.CONTACTB AND T1.CODIGOPADRAO = "
                                     ":pCodigoPadrao WHERE T0.CODIGOEMPRESA = "
                                     ":pCodigoEmpresa AND T0.CONTACTB BETWEEN :pContaInicial AND "
                                     ":pContaFinal AND T1.CONTACTB IS NULL ORDER BY 1",
                                     {Variant(padrao), Variant(empresa), Variant(inicial), Variant(final)});
    for (const auto& l : rs->Linhas())
        invalidas.push_back({l[0].AsInt64(), TextoLimparContaPadrao(l[1]),
                             static_cast<int>(CodigoLimparContaPadrao(l[2])), TextoLimparContaPadrao(l[3])});
    std::vector<Linha> linhas;
    if (invalidas.empty()) {
        linhas.push_back({TipoMensagem::Informacao2, "Não existe nenhuma conta específica inválida!"});
        transacao.Confirmar();
        return linhas;
    }
    CarregarLimiteEmpresa(empresa);
    auto& progresso = Progresso();
    std::vector<ParTrocaPlano> pares;
    std::vector<std::int64_t> excluir;
    const auto mover = [&](const ContaInvalida& a, const char* rotulo, const char* rotuloNova) {
        const auto nova = CriarContaPlanoEspec(empresa, a.conta, final);
        if (nova == 0) {
            linhas.push_back({TipoMensagem::Erro, fmt::format("Não foi possível arrumar a conta: {} - {}",
                                                              a.conta, a.descricao)});
            return;
        }
        pares.push_back({.ContaCtb = a.conta, .NovaContaCtb = nova});
        excluir.push_back(a.conta);
        linhas.push_back({TipoMensagem::Aviso, fmt::format("{}: {}  {}: {} - {}", rotulo, a.conta, rotuloNova,
                                                           nova, a.descricao)});
    };
    const auto apagar = [&](const ContaInvalida& a) {
        excluir.push_back(a.conta);
        linhas.push_back({TipoMensagem::Observacao,
                          fmt::format("Conta inválida excluída: {} - {}", a.conta, a.descricao)});
    };
    // Analytic accounts: those any row of the company names move; the others go.
    for (const auto& a : invalidas) {
        if (a.tipo != 2) continue;
        progresso.Parcial(0, 0, fmt::format("Conta {}", a.conta));
        if (TabelasQueUsamContaTP(con, empresa, a.conta).empty())
            apagar(a);
        else
            mover(a, "Alterada Conta Inválida", "Nova Conta");
    }
    // Synthetic accounts, deeper classifications first: re-created while accounts lie under them (the
    // classification followed by "." so that "1.1" does not take "1.10").
    std::vector<ContaInvalida> sinteticas;
    std::copy_if(invalidas.begin(), invalidas.end(), std::back_inserter(sinteticas),
                 [](const auto& a) { return a.tipo == 1; });
    std::sort(sinteticas.begin(), sinteticas.end(),
              [](const auto& x, const auto& y) { return x.classif > y.classif; });
    for (const auto& a : sinteticas) {
        const bool temFilhas = GetSessao().SQL().PegarTemRegistro(
            "PLANOESPEC", "CONTACTB", "CODIGOEMPRESA = :e AND CONTACTB <> :c AND CLASSIFCONTA LIKE :k",
            {Variant(empresa), Variant(a.conta), Variant(a.classif + ".%")});
        if (temFilhas || !TabelasQueUsamContaTP(con, empresa, a.conta).empty())
            mover(a, "Alterada conta inválida", "Nova conta");
        else
            apagar(a);
    }
    // Each account moves onto a new copy of itself: a rename, which leaves every period's figures.
    ConversaoTrocaPlano conversao(GetSessao(), empresa, OperacaoLctoCtb::TrocaPlano);
    conversao.Executar(pares);
    if (!conversao.Inconsistencias().empty()) {
        std::vector<std::string> v;
        for (const auto& [_, linha] : conversao.Inconsistencias())
            v.push_back(linha);
        throw fw::ENError(fmt::format("{}", fmt::join(v, "\r\n")));
    }
    GarantirSaldosCtb(con, empresa);
    for (const auto conta : excluir) {
        if (const auto usadas = TabelasQueUsamContaTP(con, empresa, conta); !usadas.empty())
            throw fw::ENError(fmt::format("A conta {} ainda é usada em: {}", conta, fmt::join(usadas, ", ")));
        con.ExecuteDirect(
            "DELETE FROM PLANOESPEC WHERE CODIGOEMPRESA = :pCodigoEmpresa AND CONTACTB = :pContaCtb",
            {Variant(empresa), Variant(conta)});
    }
    transacao.Confirmar();
    return linhas;
}

static const fw::RegistrarClasse<TVornDPLimparContaPadraoPlanoEspec> regDPLimparContaPadraoPlanoEspec{
    kClasseDPLimparContaPadraoPlanoEspec, "TnDMPowerParam",
    fw::AcoesDoProcesso(kDeclDPLimparContaPadraoPlanoEspec, kClasseDPLimparContaPadraoPlanoEspec)};

} // namespace vorn
