#include "entries/journal/EscritorLctoCtb.h"

#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "framework/accounting/MensagensLctoCtb.h"
#include "framework/base/Texto.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ParametrosSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

namespace vorn {
namespace {

// The rules a stored entry passes before an operation changes it.
enum RegraGravadoEscritorLcto : unsigned {
    kExercicioEscritorLcto = 1,
    kJanelaEscritorLcto = 2,
    kSituacaoEscritorLcto = 4,
    kLoteFechadoEscritorLcto = 8,
};
constexpr unsigned kTodasEscritorLcto =
    kExercicioEscritorLcto | kJanelaEscritorLcto | kSituacaoEscritorLcto | kLoteFechadoEscritorLcto;

struct DeclaracaoOperacaoEscritorLcto {
    OperacaoLctoCtb operacao;
    std::vector<std::string_view> colunas;
    unsigned regrasGravado;
};

// Who changed an entry and when may be set by every operation.
constexpr std::string_view kAutoriaEscritorLcto[] = {"CODIGOUSUARIO", "DATAHORALCTOCTB"};

const std::vector<DeclaracaoOperacaoEscritorLcto>& OperacoesEscritorLcto() {
    static const std::vector<DeclaracaoOperacaoEscritorLcto> operacoes{
        // A past year's entries keep being numbered for its SPED book: the fiscal-year range does not hold
        // them; a closed period does.
        {OperacaoLctoCtb::NumeroTransacao, {"TRANSCTB"}, kJanelaEscritorLcto | kSituacaoEscritorLcto},
        {OperacaoLctoCtb::Data, {"DATALCTOCTB"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Historico, {"CODIGOHISTCTB", "COMPLHIST"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::TipoLancamento, {"TIPOLANCAMENTO"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Conta, {"CONTACTBDEB", "CONTACTBCRED", "CODIGOESTAB"}, kTodasEscritorLcto},
        // A chart swap renames every account of the company's books, closed years included: each old code
        // becomes one new code, so no figure of a closed period changes.
        {OperacaoLctoCtb::TrocaPlano, {"CONTACTBDEB", "CONTACTBCRED"}, 0},
        {OperacaoLctoCtb::Moeda, {"CODIGOMOEDA", "COTACAOMOEDA", "VALORLCTOMOEDA"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Valor, {"VALORLCTOCTB"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Lote, {"CODIGOLOTECTB"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Origem, {"CODIGOORIGLCTOCTB", "CHAVEORIGEM"}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Digitacao, {}, kJanelaEscritorLcto | kSituacaoEscritorLcto},
        {OperacaoLctoCtb::Gerencial, {}, kTodasEscritorLcto},
        {OperacaoLctoCtb::Conciliacao, {"LCTOCONCILDEB", "LCTOCONCILCRED"}, 0},
    };
    return operacoes;
}

const DeclaracaoOperacaoEscritorLcto& DeclaracaoEscritorLcto(OperacaoLctoCtb operacao) {
    const auto& todas = OperacoesEscritorLcto();
    const auto it = std::find_if(todas.begin(), todas.end(),
                                 [operacao](const auto& d) { return d.operacao == operacao; });
    if (it == todas.end()) throw fw::ENError("Operação de lançamento desconhecida.");
    return *it;
}

bool DaOperacaoEscritorLcto(const DeclaracaoOperacaoEscritorLcto& d, std::string_view coluna) {
    const auto igual = [coluna](std::string_view c) { return fw::MesmoTexto(c, coluna); };
    return std::any_of(d.colunas.begin(), d.colunas.end(), igual) ||
           std::any_of(std::begin(kAutoriaEscritorLcto), std::end(kAutoriaEscritorLcto), igual);
}

constexpr const char* kEmpresaEscritorLcto = "PEMPRESAESCRITORLCTO";

// The SQL and its values in the order the statement names them.
struct ComandoEscritorLcto {
    std::string sql;
    std::vector<fw::Variant> valores;
};

ComandoEscritorLcto MontarEscritorLcto(fw::Conexao& con, std::string sql, const SelecaoLctoCtb& selecao) {
    const auto nomes = fw::PrepararParametros(sql, con.GetDialeto()).nomesUnicos;
    ComandoEscritorLcto comando{std::move(sql), {}};
    for (const auto& nome : nomes) {
        if (nome == kEmpresaEscritorLcto) {
            comando.valores.emplace_back(selecao.empresa);
            continue;
        }
        const auto it = std::find_if(selecao.valores.begin(), selecao.valores.end(), [&nome](const auto& v) {
            return fw::MesmoTexto(v.first, nome) ||
                   (v.first.size() > 1 && v.first[0] == ':' &&
                    fw::MesmoTexto(std::string_view(v.first).substr(1), nome));
        });
        if (it == selecao.valores.end())
            throw fw::ENError(
                fmt::format("Falta o valor do parâmetro {} da alteração de lançamentos.", nome));
        comando.valores.push_back(it->second);
    }
    return comando;
}

std::string OndeEscritorLcto(const SelecaoLctoCtb& selecao) {
    std::string onde = fmt::format("LCTOCTB.CODIGOEMPRESA = :{}", kEmpresaEscritorLcto);
    if (!fw::Trim(selecao.condicao).empty()) onde += fmt::format(" AND ({})", selecao.condicao);
    return onde;
}

std::string DeEscritorLcto(const SelecaoLctoCtb& selecao) {
    return selecao.de.empty() ? std::string("LCTOCTB") : fmt::format("LCTOCTB, {}", selecao.de);
}

const AtribuicaoLctoCtb* AtribuicaoEscritorLcto(const std::vector<AtribuicaoLctoCtb>& atribuicoes,
                                                std::string_view coluna) {
    const auto it = std::find_if(atribuicoes.begin(), atribuicoes.end(),
                                 [coluna](const auto& a) { return fw::MesmoTexto(a.coluna, coluna); });
    return it == atribuicoes.end() ? nullptr : &*it;
}

// The value a column takes: its expression, or the stored column.
std::string NovoEscritorLcto(const std::vector<AtribuicaoLctoCtb>& atribuicoes, std::string_view coluna) {
    const auto* a = AtribuicaoEscritorLcto(atribuicoes, coluna);
    return a ? fmt::format("({})", a->expressao) : fmt::format("LCTOCTB.{}", coluna);
}

std::string TextoEscritorLcto(const fw::Variant& v) {
    return v.IsNull() ? std::string() : fw::Trim(v.AsString());
}

std::int64_t InteiroEscritorLcto(const fw::Variant& v) {
    const auto texto = TextoEscritorLcto(v);
    return texto.empty() ? 0 : v.AsInt64();
}

[[noreturn]] void RecusarEscritorLcto(std::int64_t chave, int empresa, const std::string& motivo) {
    throw fw::ENError(fmt::format("Lançamento {} da empresa {}: {}", chave, empresa, motivo));
}

// The checks of one selection: the stored entries grouped by what the rules read (date, batch, origin and,
// when the date changes, the new date), then the accounts and establishment the entries get.
class ChecagemEscritorLcto {
public:
    ChecagemEscritorLcto(fw::Sessao& sessao, const SelecaoLctoCtb& selecao, unsigned regras,
                         const std::vector<AtribuicaoLctoCtb>& atribuicoes)
        : sessao_(sessao), selecao_(selecao), regras_(regras), atribuicoes_(atribuicoes),
          config_(sessao, [this] { return selecao_.empresa; }), datas_(sessao, config_) {}

    void Checar() {
        ChecarEmpresa();
        ChecarDatas();
        ChecarContas();
    }

private:
    void ChecarEmpresa() { sessao_.ExigirEmpresa(selecao_.empresa); }

    void ChecarDatas() {
        const auto* novaData = AtribuicaoEscritorLcto(atribuicoes_, "DATALCTOCTB");
        const auto* novoLote = AtribuicaoEscritorLcto(atribuicoes_, "CODIGOLOTECTB");
        if (regras_ == 0 && !novaData && !novoLote) return;
        auto& con = sessao_.GetConexao();
        const bool pg = con.GetDialeto() == fw::Dialeto::PostgreSQL;
        std::string nova = novaData ? fmt::format("({})", novaData->expressao) : std::string("NULL");
        if (novaData && pg) nova = fmt::format("CAST({} AS DATE)", nova);
        // The batch an entry joins, read as the stored one is.
        const std::string lote =
            novoLote ? fmt::format("CAST(({}) AS INTEGER)", novoLote->expressao) : std::string("NULL");
        const auto comando = MontarEscritorLcto(
            con,
            fmt::format("SELECT LCTOCTB.DATALCTOCTB, LCTOCTB.CODIGOLOTECTB, LCTOCTB.CODIGOORIGLCTOCTB, {0}, "
                        "MIN(LCTOCTB.CHAVELCTOCTB), {1} FROM {2} WHERE {3} GROUP BY LCTOCTB.DATALCTOCTB, "
                        "LCTOCTB.CODIGOLOTECTB, LCTOCTB.CODIGOORIGLCTOCTB{4}{5} ORDER BY 1, 5",
                        nova, lote, DeEscritorLcto(selecao_), OndeEscritorLcto(selecao_),
                        novaData ? ", " + nova : "", novoLote ? ", " + lote : ""),
            selecao_);
        const auto rs = con.ExecuteQuery(comando.sql, comando.valores);
        for (const auto& linha : rs->Linhas()) {
            try {
                const auto gravada = linha[0].IsNull() ? fw::Data() : linha[0].AsData();
                const auto origem = TextoEscritorLcto(linha[2]);
                ChecarGravado(gravada, linha[1], origem);
                const auto data = novaData ? (linha[3].IsNull() ? fw::Data() : linha[3].AsData()) : gravada;
                if (novaData)
                    ChecarNovaData(gravada, data, novoLote ? linha[5] : linha[1], origem);
                else if (novoLote)
                    datas_.ValidarLote(Lote(linha[5]), data, origem, false);
            } catch (const fw::ENError& e) {
                RecusarEscritorLcto(linha[4].AsInt64(), selecao_.empresa, e.what());
            }
        }
    }

    void ChecarGravado(fw::Data gravada, const fw::Variant& lote, const std::string& origem) {
        const int empresa = selecao_.empresa;
        if (regras_ & kExercicioEscritorLcto)
            datas_.ValidarExercicio(empresa, datas_.DataRegrasAbertura(gravada));
        if (regras_ & kJanelaEscritorLcto) datas_.ValidarLimiteUsuario(empresa, gravada, gravada);
        if (regras_ & kSituacaoEscritorLcto)
            datas_.ValidarSituacaoExercicio(empresa, gravada, std::nullopt, origem);
        if ((regras_ & kLoteFechadoEscritorLcto) && !Lote(lote).AlteracaoLote)
            throw fw::EnField("CODIGOLOTECTB", std::string(fw::msg::VornSLoteFechadoNaoPermiteAlteracao));
    }

    // The new date as the date processes have always judged it: fiscal year, window, the period the user
    // selected, the batch and the fiscal-year period.
    void ChecarNovaData(fw::Data gravada, fw::Data nova, const fw::Variant& lote, const std::string& origem) {
        const int empresa = selecao_.empresa;
        datas_.ValidarExercicio(empresa, nova);
        datas_.ValidarLimiteUsuario(empresa, nova, gravada);
        datas_.ValidarSelecao(nova);
        datas_.ValidarLote(Lote(lote), nova, origem, false);
        datas_.ValidarSituacaoExercicio(empresa, nova, gravada, origem);
    }

    const TnLoteLctoCtb& Lote(const fw::Variant& codigo) {
        const auto chave = TextoEscritorLcto(codigo);
        auto it = lotes_.find(chave);
        if (it == lotes_.end()) it = lotes_.emplace(chave, datas_.PegarLote(selecao_.empresa, codigo)).first;
        return it->second;
    }

    // The first entry whose new accounts or establishment are refused, with why.
    void ChecarContas() {
        const bool contas = AtribuicaoEscritorLcto(atribuicoes_, "CONTACTBDEB") ||
                            AtribuicaoEscritorLcto(atribuicoes_, "CONTACTBCRED");
        const bool estab = AtribuicaoEscritorLcto(atribuicoes_, "CODIGOESTAB") != nullptr;
        if (!contas && !estab) return;
        // Cast, so that a bound value takes one type wherever the checks name it.
        const auto deb = fmt::format("CAST({} AS BIGINT)", NovoEscritorLcto(atribuicoes_, "CONTACTBDEB"));
        const auto cred = fmt::format("CAST({} AS BIGINT)", NovoEscritorLcto(atribuicoes_, "CONTACTBCRED"));
        const auto est = fmt::format("CAST({} AS INTEGER)", NovoEscritorLcto(atribuicoes_, "CODIGOESTAB"));
        const auto analitica = [](const std::string& conta) {
            return fmt::format("(COALESCE({0}, 0) <> 0 AND NOT EXISTS (SELECT 1 FROM PLANOESPEC P WHERE "
                               "P.CODIGOEMPRESA = LCTOCTB.CODIGOEMPRESA AND P.CONTACTB = {0} AND "
                               "COALESCE(P.TIPOCONTA, 0) <> 1))",
                               conta);
        };
        std::vector<std::string> recusas;
        if (contas) {
            recusas.push_back(analitica(deb));
            recusas.push_back(analitica(cred));
            recusas.push_back(fmt::format("COALESCE({}, 0) = COALESCE({}, 0)", deb, cred));
        }
        if (estab)
            recusas.push_back(fmt::format("NOT EXISTS (SELECT 1 FROM ESTAB E WHERE E.CODIGOEMPRESA = "
                                          "LCTOCTB.CODIGOEMPRESA AND E.CODIGOESTAB = {})",
                                          est));
        std::string ou;
        for (const auto& r : recusas)
            ou += (ou.empty() ? "" : " OR ") + r;
        auto& con = sessao_.GetConexao();
        const auto comando = MontarEscritorLcto(
            con,
            fmt::format(
                "SELECT LCTOCTB.CHAVELCTOCTB, {}, {}, {} FROM {} WHERE {} AND ({}) ORDER BY 1 LIMIT 1", deb,
                cred, est, DeEscritorLcto(selecao_), OndeEscritorLcto(selecao_), ou),
            selecao_);
        const auto rs = con.ExecuteQuery(comando.sql, comando.valores);
        if (rs->IsEmpty()) return;
        const auto& linha = rs->Linhas().front();
        RecusarEscritorLcto(linha[0].AsInt64(), selecao_.empresa,
                            MotivoConta(InteiroEscritorLcto(linha[1]), InteiroEscritorLcto(linha[2]),
                                        InteiroEscritorLcto(linha[3])));
    }

    std::string MotivoConta(std::int64_t deb, std::int64_t cred, std::int64_t estab) {
        const auto tipo = [this](std::int64_t conta) {
            const auto rs = sessao_.GetConexao().ExecuteQuery(
                "SELECT TIPOCONTA FROM PLANOESPEC WHERE CODIGOEMPRESA = :e AND CONTACTB = :c",
                {fw::Variant(selecao_.empresa), fw::Variant(conta)});
            return rs->IsEmpty() ? std::optional<std::int64_t>() : InteiroEscritorLcto(rs->Valor(0, 0));
        };
        const auto lado = [&](std::int64_t conta, std::string_view naoExiste,
                              std::string_view sintetica) -> std::optional<std::string> {
            if (conta == 0) return std::nullopt;
            const auto t = tipo(conta);
            if (!t) return fmt::format("{} (conta {})", naoExiste, conta);
            if (*t == 1) return fmt::format("{} (conta {})", sintetica, conta);
            return std::nullopt;
        };
        if (auto m = lado(deb, fw::msg::VornSContaNaoExisteDeb, fw::msg::VornSTipoContaInvalidaDeb))
            return *m;
        if (auto m = lado(cred, fw::msg::VornSContaNaoExisteCred, fw::msg::VornSTipoContaInvalidaCred))
            return *m;
        if (deb == cred && deb != 0) return std::string(fw::msg::VornSLctoMesmaContaDedCred);
        if (deb == 0 && cred == 0) return std::string(fw::msg::VornSContaDebCredNula);
        return fmt::format("A filial {} não existe na empresa {}.", estab, selecao_.empresa);
    }

    fw::Sessao& sessao_;
    const SelecaoLctoCtb& selecao_;
    unsigned regras_;
    const std::vector<AtribuicaoLctoCtb>& atribuicoes_;
    TVornConfigEmpresaLctoCtb config_;
    TnRegrasDataLctoCtb datas_;
    std::map<std::string, TnLoteLctoCtb> lotes_;
};

void ConferirColunasEscritorLcto(const DeclaracaoOperacaoEscritorLcto& d,
                                 const std::vector<AtribuicaoLctoCtb>& atribuicoes) {
    for (const auto& a : atribuicoes)
        if (!DaOperacaoEscritorLcto(d, a.coluna))
            throw fw::ENError(
                fmt::format("O campo {} não pertence a esta alteração de lançamentos.", a.coluna));
}

// The update of the selection's rows.
std::string SqlAlterarEscritorLcto(const SelecaoLctoCtb& selecao,
                                   const std::vector<AtribuicaoLctoCtb>& atribuicoes) {
    if (atribuicoes.empty()) throw fw::ENError("Alteração de lançamentos sem campos a alterar.");
    std::string sets;
    for (const auto& a : atribuicoes)
        sets += fmt::format("{}{} = {}", sets.empty() ? "" : ", ", a.coluna, a.expressao);
    return fmt::format("UPDATE LCTOCTB SET {}{} WHERE {}", sets,
                       selecao.de.empty() ? "" : " FROM " + selecao.de, OndeEscritorLcto(selecao));
}

} // namespace

std::vector<std::pair<std::string, fw::Variant>>
NomearValoresLctoCtb(fw::Conexao& con, std::string_view sql, const std::vector<fw::Variant>& valores) {
    const auto nomes = fw::PrepararParametros(sql, con.GetDialeto()).nomesUnicos;
    if (nomes.size() > valores.size())
        throw fw::ENError("Faltam valores na seleção da alteração de lançamentos.");
    std::vector<std::pair<std::string, fw::Variant>> nomeados;
    for (std::size_t i = 0; i < nomes.size(); ++i)
        nomeados.emplace_back(nomes[i], valores[i]);
    return nomeados;
}

const std::vector<std::string_view>& TnEscritorLctoCtb::Colunas(OperacaoLctoCtb operacao) {
    return DeclaracaoEscritorLcto(operacao).colunas;
}

void TnEscritorLctoCtb::Checar(OperacaoLctoCtb operacao, const SelecaoLctoCtb& selecao,
                               const std::vector<AtribuicaoLctoCtb>& atribuicoes) {
    const auto& d = DeclaracaoEscritorLcto(operacao);
    ConferirColunasEscritorLcto(d, atribuicoes);
    ChecagemEscritorLcto(sessao_, selecao, d.regrasGravado, atribuicoes).Checar();
}

std::int64_t TnEscritorLctoCtb::Alterar(OperacaoLctoCtb operacao, const SelecaoLctoCtb& selecao,
                                        const std::vector<AtribuicaoLctoCtb>& atribuicoes) {
    auto sql = SqlAlterarEscritorLcto(selecao, atribuicoes);
    Checar(operacao, selecao, atribuicoes);
    auto& con = sessao_.GetConexao();
    const auto comando = MontarEscritorLcto(con, std::move(sql), selecao);
    return con.ExecuteDirect(comando.sql, comando.valores);
}

void TnEscritorLctoCtb::ChecarExclusao(const SelecaoLctoCtb& selecao) {
    ChecagemEscritorLcto(sessao_, selecao,
                         kJanelaEscritorLcto | kSituacaoEscritorLcto | kLoteFechadoEscritorLcto, {})
        .Checar();
}

TnAlteracaoPreparadaLctoCtb::TnAlteracaoPreparadaLctoCtb(fw::Sessao& sessao, OperacaoLctoCtb operacao,
                                                         std::string condicao,
                                                         std::vector<AtribuicaoLctoCtb> atribuicoes)
    : sessao_(sessao), operacao_(operacao), condicao_(std::move(condicao)),
      atribuicoes_(std::move(atribuicoes)) {}

TnAlteracaoPreparadaLctoCtb::~TnAlteracaoPreparadaLctoCtb() = default;

std::int64_t TnAlteracaoPreparadaLctoCtb::Alterar(int empresa,
                                                  std::vector<std::pair<std::string, fw::Variant>> valores) {
    const SelecaoLctoCtb selecao{empresa, condicao_, std::move(valores), {}};
    auto sql = SqlAlterarEscritorLcto(selecao, atribuicoes_);
    TnEscritorLctoCtb(sessao_).Checar(operacao_, selecao, atribuicoes_);
    auto& con = sessao_.GetConexao();
    const auto comando = MontarEscritorLcto(con, std::move(sql), selecao);
    if (!comando_) comando_ = con.Preparar(comando.sql);
    comando_->BindTodos(comando.valores);
    return comando_->Executar();
}

} // namespace vorn
