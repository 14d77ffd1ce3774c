#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/RegrasDataLctoCtb.h"
#include "entries/journal/VornConfigEmpresaLctoCtb_U.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "framework/accounting/TnUtilOpcaoIFRS.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/NumeracaoSequencia.h"
#include "framework/db/RowSet.h"
#include "framework/session/Sessao.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace vorn {
namespace {

constexpr const char* kSequenciaServicoLctoCtbExcluido = "GEN_IDLCTOCTBEXCL";
// Entries restored in one savepoint.
constexpr std::size_t kBlocoRestauracaoLctoCtbExcl = 500;
// Further keys a restore tries when the one it was given is taken.
constexpr int kTentativasChaveLctoCtbExcl = 10;

void ExecutarPreparadoServicoLctoCtbExcluido(fw::Comando& comando, const fw::Valores& valores) {
    comando.BindTodos(valores);
    comando.Executar();
}

// One statement prepared once and run with the values of each entry.
class PreparadoServicoLctoCtbExcluido {
public:
    PreparadoServicoLctoCtbExcluido(fw::Conexao& con, const ComandoSQL& modelo)
        : comando_(con.Preparar(modelo.sql)) {}
    void Executar(const ComandoSQL& comando) {
        ExecutarPreparadoServicoLctoCtbExcluido(*comando_, comando.valores);
    }

private:
    std::unique_ptr<fw::Comando> comando_;
};

} // namespace

struct TnServicoLctoCtbExcluido::Restauracao {
    Restauracao(fw::Sessao& sessao, int empresa, const TVornServicoLctoCtbExcluidoRepositorio& repositorio)
        : config(sessao, [empresa] { return empresa; }), regras(sessao, config),
          lcto(sessao.GetConexao().Preparar(repositorio.GetSQLInsertLctoCtbIndividual(0, 0).sql)),
          ger(sessao.GetConexao().Preparar(repositorio.GetSQLInsertLctoGerIndividual(0, 0).sql)),
          ativ(sessao.GetConexao().Preparar(repositorio.GetSQLInsertLctoAtivIndividual(0, 0).sql)) {}

    // The company's configuration, read once for the run.
    TVornConfigEmpresaLctoCtb config;
    TnRegrasDataLctoCtb regras;
    std::unique_ptr<fw::Comando> lcto;
    std::unique_ptr<fw::Comando> ger;
    std::unique_ptr<fw::Comando> ativ;
    // Keys drawn from the company's sequence and not used yet, in order.
    std::deque<std::int64_t> chaves;
};

TnServicoLctoCtbExcluido::TnServicoLctoCtbExcluido(fw::Sessao& sessao) : sessao_(sessao) {}

TnServicoLctoCtbExcluido::~TnServicoLctoCtbExcluido() = default;

TVornServicoLctoCtbExcluidoRepositorio& TnServicoLctoCtbExcluido::Repositorio() {
    if (!repositorio_)
        repositorio_ = std::make_unique<TVornServicoLctoCtbExcluidoRepositorio>(sessao_.GetConexao());
    return *repositorio_;
}

void TnServicoLctoCtbExcluido::Executar(const ComandoSQL& comando) {
    sessao_.GetConexao().ExecuteDirect(comando.sql, comando.valores);
}

void TnServicoLctoCtbExcluido::SetCodigoEmpresa(int empresa) {
    empresa_ = empresa;
    if (empresa == empresaLida_) return;
    auto& ifrs = fw::ControleOpcaoIFRS(sessao_);
    ifrs.SetCodigoEmpresa(empresa);
    usaAtividades_ = ifrs.GetEhOptanteIFRS() && ifrs.GetCTRLAATIVIDADE();
    const auto uso = sessao_.SQL().PegarValorCampo("CFGEMPRESACTB", "UTILCENTROCUSTO",
                                                   "CODIGOEMPRESA = :pCodigoEmpresa", {empresa});
    usaCentroCusto_ = !uso.IsNull() && uso.AsString() == "1";
    empresaLida_ = empresa;
}

// The lines are copied whenever the entry has them, whatever the options say now: the caller deletes them
// with the entry, and a company that stopped using cost centres keeps its old lines.
std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclIndividual(std::int64_t chave) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    fw::Transacao transacao(con);
    const auto id = con.PegarProximaSequence(kSequenciaServicoLctoCtbExcluido);
    const auto insert = repositorio.GetSQLInsertLctoCtbExclIndividual(
        empresa_, chave, id, fw::DataHora::Agora(), sessao_.GetUsuario().codigo);
    const auto inseridos = con.ExecuteDirect(insert.sql, insert.valores);
    if (inseridos == 0)
        throw fw::ENError(
            fmt::format("Lançamento contábil {} da empresa {} não encontrado", chave, empresa_));
    Executar(repositorio.GetSQLInsertLctoGerExclIndividual(empresa_, chave, id));
    Executar(repositorio.GetSQLInsertLctoAtivExclIndividual(empresa_, chave, id));
    return id;
}

std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclColetivo(const TParansLctoCtbExcl& filtro) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    const auto consulta = repositorio.GetSQLChaveLctoCtbColetivo(empresa_, filtro);
    fw::Transacao transacao(con);
    const auto chaves = fw::ExecutarSQL(con, consulta.sql, consulta.valores);
    if (chaves->IsEmpty()) return 0;
    const auto agora = fw::DataHora::Agora();
    const auto usuario = sessao_.GetUsuario().codigo;
    PreparadoServicoLctoCtbExcluido lcto(con,
                                         repositorio.GetSQLInsertLctoCtbExclIndividual(0, 0, 0, agora, 0));
    PreparadoServicoLctoCtbExcluido ger(con, repositorio.GetSQLInsertLctoGerExclIndividual(0, 0, 0));
    PreparadoServicoLctoCtbExcluido ativ(con, repositorio.GetSQLInsertLctoAtivExclIndividual(0, 0, 0));
    for (const auto& linha : chaves->Linhas()) {
        const auto chave = linha[0].AsInt64();
        const auto id = con.PegarProximaSequence(kSequenciaServicoLctoCtbExcluido);
        lcto.Executar(repositorio.GetSQLInsertLctoCtbExclIndividual(empresa_, chave, id, agora, usuario));
        if (!linha[1].IsNull())
            ger.Executar(repositorio.GetSQLInsertLctoGerExclIndividual(empresa_, chave, id));
        if (!linha[2].IsNull())
            ativ.Executar(repositorio.GetSQLInsertLctoAtivExclIndividual(empresa_, chave, id));
    }
    return static_cast<std::int64_t>(chaves->RecordCount());
}

std::int64_t TnServicoLctoCtbExcluido::InserirLctoCtbExclConjunto(TConjuntoChavesLctoCtb& chaves) {
    auto& con = sessao_.GetConexao();
    auto& repositorio = Repositorio();
    fw::Transacao transacao(con);
    const auto& tabela = chaves.Tabela();
    // A set logged before keeps no ids: each entry takes a new one.
    con.ExecuteDirect("update " + tabela + " set IDLCTOCTBEXCL = null");
    fw::NumerarComSequencia(con, kSequenciaServicoLctoCtbExcluido, tabela, "IDLCTOCTBEXCL",
                            "CODIGOEMPRESA, CHAVELCTOCTB");
    const auto lcto = repositorio.GetSQLInsertLctoCtbExclConjunto(tabela, fw::DataHora::Agora(),
                                                                  sessao_.GetUsuario().codigo);
    const auto logados = con.ExecuteDirect(lcto.sql, lcto.valores);
    Executar(repositorio.GetSQLInsertLctoGerExclConjunto(tabela));
    Executar(repositorio.GetSQLInsertLctoAtivExclConjunto(tabela));
    transacao.Confirmar();
    return logados;
}

void TnServicoLctoCtbExcluido::ExcluirLctoCtbExclIndividual(std::int64_t id) {
    auto& con = sessao_.GetConexao();
    fw::Transacao transacao(con);
    for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclIndividual(id))
        Executar(comando);
}

void TnServicoLctoCtbExcluido::ExcluirLctoCtbExclConjunto(const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    fw::Transacao transacao(sessao_.GetConexao());
    for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclConjunto(ids))
        Executar(comando);
}

// A restored entry is posted again: the company must be the user's and the date open to posting, as for a
// typed entry (fiscal year, the user's posting window, the batch, a closed IFRS period).
void TnServicoLctoCtbExcluido::ValidarRestauracao(TnRegrasDataLctoCtb& regras, const Logado& logado) {
    sessao_.ExigirEmpresa(empresa_);
    regras.ValidarExercicio(empresa_, logado.data);
    regras.ValidarLimiteUsuario(empresa_, logado.data, std::nullopt);
    regras.ValidarLote(regras.PegarLote(empresa_, logado.lote), logado.data, logado.origem, false);
    regras.ValidarSituacaoExercicio(empresa_, logado.data, std::nullopt, logado.origem);
}

TnServicoLctoCtbExcluido::Logados TnServicoLctoCtbExcluido::LerLogados(const std::vector<std::int64_t>& ids) {
    const auto consulta = Repositorio().GetSQLLctoCtbExclRestauracao(ids);
    const auto rs = sessao_.GetConexao().ExecuteQuery(consulta.sql, consulta.valores);
    Logados logados;
    for (std::size_t i = 0; i < rs->RecordCount(); ++i)
        logados[rs->Valor(i, 0).AsInt64()] = {
            .empresa = static_cast<int>(rs->Valor(i, 1).AsInt64()),
            .data = rs->Valor(i, 2).AsData(),
            .lote = rs->Valor(i, 3),
            .origem = rs->Valor(i, 4).IsNull() ? std::string() : rs->Valor(i, 4).AsString()};
    return logados;
}

const TnServicoLctoCtbExcluido::Logado& TnServicoLctoCtbExcluido::LogadoDaEmpresa(const Logados& logados,
                                                                                  std::int64_t id) const {
    const auto it = logados.find(id);
    // Another company's log entry is not found here: the new key is this company's.
    if (it == logados.end() || it->second.empresa != empresa_)
        throw fw::ENError(fmt::format("Lançamento excluído {} não encontrado", id));
    return it->second;
}

void TnServicoLctoCtbExcluido::InserirRestaurado(Restauracao& restauracao, std::int64_t id,
                                                 std::int64_t chave, bool comGerencial, bool comAtividades) {
    const auto valores = TVornServicoLctoCtbExcluidoRepositorio::ValoresInsertDoLog(id, chave);
    ExecutarPreparadoServicoLctoCtbExcluido(*restauracao.lcto, valores);
    if (comGerencial) ExecutarPreparadoServicoLctoCtbExcluido(*restauracao.ger, valores);
    if (comAtividades) ExecutarPreparadoServicoLctoCtbExcluido(*restauracao.ativ, valores);
}

void TnServicoLctoCtbExcluido::RestaurarLctoCtbExclIndividual(std::int64_t id, std::int64_t chaveNova,
                                                              bool comGerencial, bool comAtividades) {
    auto& sql = sessao_.SQL();
    fw::Transacao transacao(sessao_.GetConexao());
    Restauracao restauracao(sessao_, empresa_, Repositorio());
    ValidarRestauracao(restauracao.regras, LogadoDaEmpresa(LerLogados({id}), id));
    // Removing the log entry removes its lines: restore them or say so, never drop them unseen.
    if (!comGerencial &&
        sql.PegarTemRegistro("LCTOGEREXCLUIDO", "IDLCTOCTBEXCL", "IDLCTOCTBEXCL = :pId", {id}))
        throw fw::ENError(fmt::format(
            "O lançamento excluído {} tem lançamentos gerenciais; restaure-os com o lançamento", id));
    if (!comAtividades &&
        sql.PegarTemRegistro("LCTOATIVDIFERENCEXCL", "IDLCTOCTBEXCL", "IDLCTOCTBEXCL = :pId", {id}))
        throw fw::ENError(fmt::format(
            "O lançamento excluído {} tem lançamentos de atividades; restaure-os com o lançamento", id));
    InserirRestaurado(restauracao, id, chaveNova, comGerencial, comAtividades);
    for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclIndividual(id))
        Executar(comando);
}

std::vector<std::int64_t>
TnServicoLctoCtbExcluido::RestaurarLctoCtbExclLote(const std::vector<std::int64_t>& ids,
                                                   const TnEventosRestauracaoLctoCtbExcl& eventos) {
    // An id given twice is restored once.
    std::vector<std::int64_t> unicos;
    std::unordered_set<std::int64_t> vistos;
    for (const auto id : ids)
        if (vistos.insert(id).second) unicos.push_back(id);
    fw::Transacao transacao(sessao_.GetConexao());
    Restauracao restauracao(sessao_, empresa_, Repositorio());
    std::vector<std::int64_t> feitos;
    for (std::size_t inicio = 0; inicio < unicos.size(); inicio += kBlocoRestauracaoLctoCtbExcl) {
        const auto fim = std::min(unicos.size(), inicio + kBlocoRestauracaoLctoCtbExcl);
        const std::vector<std::int64_t> bloco(unicos.begin() + static_cast<std::ptrdiff_t>(inicio),
                                              unicos.begin() + static_cast<std::ptrdiff_t>(fim));
        if (!RestaurarBloco(restauracao, bloco, eventos, feitos)) break;
    }
    transacao.Confirmar();
    return feitos;
}

// The chunk's entries the posting rules take, checked before anything is written; each refused one is
// reported. `cancelado` tells that the run was cancelled before the chunk's end.
std::vector<std::int64_t>
TnServicoLctoCtbExcluido::AceitosDoBloco(Restauracao& restauracao, const std::vector<std::int64_t>& bloco,
                                         const Logados& logados,
                                         const TnEventosRestauracaoLctoCtbExcl& eventos, bool& cancelado) {
    std::vector<std::int64_t> aceitos;
    for (const auto id : bloco) {
        if (eventos.cancelado && eventos.cancelado()) {
            cancelado = true;
            break;
        }
        try {
            ValidarRestauracao(restauracao.regras, LogadoDaEmpresa(logados, id));
            aceitos.push_back(id);
        } catch (const fw::ENError& e) {
            if (eventos.recusado) eventos.recusado(id, e);
            if (eventos.avancar) eventos.avancar();
        }
    }
    return aceitos;
}

// A chunk's entries checked first, then written. On PostgreSQL, where a failed statement spoils the
// transaction, in one savepoint without one per entry (each a subtransaction): the accepted entries, their
// lines and log rows by one statement per table; when a statement fails, the chunk is undone and restored
// entry by entry. Where a failed statement undoes only itself (SQLite), entry by entry with no savepoint.
// Answers false when cancelled.
bool TnServicoLctoCtbExcluido::RestaurarBloco(Restauracao& restauracao,
                                              const std::vector<std::int64_t>& bloco,
                                              const TnEventosRestauracaoLctoCtbExcl& eventos,
                                              std::vector<std::int64_t>& feitos) {
    auto& con = sessao_.GetConexao();
    const auto logados = LerLogados(bloco);
    bool cancelado = false;
    const auto aceitos = AceitosDoBloco(restauracao, bloco, logados, eventos, cancelado);
    if (aceitos.empty()) return !cancelado;
    // Drawn outside the chunk's savepoint: undoing the chunk keeps them for its entries.
    auto& chaves = restauracao.chaves;
    if (chaves.size() < aceitos.size()) {
        const auto novas =
            ProximasChavesLctoCtb(con, empresa_, static_cast<std::int64_t>(aceitos.size() - chaves.size()));
        chaves.insert(chaves.end(), novas.begin(), novas.end());
    }
    if (con.LinhasEscritas()) {
        RestaurarBlocoSemSavepoint(restauracao, aceitos, eventos, feitos);
        return !cancelado;
    }
    const auto usadas = static_cast<std::ptrdiff_t>(aceitos.size());
    try {
        fw::Transacao savepoint(con);
        const std::vector<std::int64_t> novas(chaves.begin(), chaves.begin() + usadas);
        for (const auto& comando : Repositorio().GetSQLInsertRestauracaoConjunto(aceitos, novas))
            Executar(comando);
        ExcluirLctoCtbExclConjunto(aceitos);
        savepoint.Confirmar();
    } catch (const fw::ENError&) {
        return RestaurarBlocoUmAUm(restauracao, aceitos, logados, eventos, feitos) && !cancelado;
    }
    chaves.erase(chaves.begin(), chaves.begin() + usadas);
    feitos.insert(feitos.end(), aceitos.begin(), aceitos.end());
    if (eventos.avancar)
        for (std::size_t i = 0; i < aceitos.size(); ++i)
            eventos.avancar();
    return !cancelado;
}

bool TnServicoLctoCtbExcluido::RestaurarBlocoUmAUm(Restauracao& restauracao,
                                                   const std::vector<std::int64_t>& bloco,
                                                   const Logados& logados,
                                                   const TnEventosRestauracaoLctoCtbExcl& eventos,
                                                   std::vector<std::int64_t>& feitos) {
    for (const auto id : bloco) {
        if (eventos.cancelado && eventos.cancelado()) return false;
        if (RestaurarComSavepoint(restauracao, id, logados, eventos)) feitos.push_back(id);
        if (eventos.avancar) eventos.avancar();
    }
    return true;
}

// One entry in a savepoint of its own, under the first key left. A key another session took meanwhile is
// given up for the next one (drawn when none is left), up to ten times; a refused entry leaves its key to the
// next entry.
bool TnServicoLctoCtbExcluido::RestaurarComSavepoint(Restauracao& restauracao, std::int64_t id,
                                                     const Logados& logados,
                                                     const TnEventosRestauracaoLctoCtbExcl& eventos) {
    auto& con = sessao_.GetConexao();
    auto& chaves = restauracao.chaves;
    const auto recusar = [&](const fw::ENError& e) {
        if (eventos.recusado) eventos.recusado(id, e);
        return false;
    };
    for (int tentativa = 0;; ++tentativa) {
        if (chaves.empty()) chaves.push_back(ProximaChaveLctoCtb(con, empresa_));
        try {
            fw::Transacao savepoint(con);
            ValidarRestauracao(restauracao.regras, LogadoDaEmpresa(logados, id));
            InserirRestaurado(restauracao, id, chaves.front(), true, true);
            for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclIndividual(id))
                Executar(comando);
            savepoint.Confirmar();
            chaves.pop_front();
            return true;
        } catch (const fw::EBancoDados& e) {
            if (e.Tipo() != fw::TipoErroBanco::ChaveDuplicada || tentativa >= kTentativasChaveLctoCtbExcl)
                return recusar(e);
            chaves.pop_front();
        } catch (const fw::ENError& e) {
            return recusar(e);
        }
    }
}

// With no savepoint open, SQLite journals each page a statement changes only until the statement ends, in
// memory while it stays small: the statements of one entry each touch a few pages, where a statement for
// many entries, or a savepoint over many, journals every page they touched and spills to a temporary file.
// The log rows of the entries restored go by one statement per log table at the end of the chunk.
void TnServicoLctoCtbExcluido::RestaurarBlocoSemSavepoint(Restauracao& restauracao,
                                                          const std::vector<std::int64_t>& aceitos,
                                                          const TnEventosRestauracaoLctoCtbExcl& eventos,
                                                          std::vector<std::int64_t>& feitos) {
    std::vector<std::int64_t> restaurados;
    for (const auto id : aceitos) {
        if (RestaurarSemSavepoint(restauracao, id, eventos)) restaurados.push_back(id);
        if (eventos.avancar) eventos.avancar();
    }
    if (restaurados.empty()) return;
    for (const auto& comando : Repositorio().GetSQLDeleteLctoCtbExclConjunto(restaurados))
        Executar(comando);
    feitos.insert(feitos.end(), restaurados.begin(), restaurados.end());
}

// One entry under the first key left, with no savepoint: a failed statement has undone itself, and what the
// entry's statements before it wrote is deleted again under its key (the balance triggers run back), so the
// entry comes back whole or not at all. Keys as in RestaurarComSavepoint: a key taken meanwhile is given up
// for the next one, up to ten times, and a refused entry leaves its key to the next entry.
bool TnServicoLctoCtbExcluido::RestaurarSemSavepoint(Restauracao& restauracao, std::int64_t id,
                                                     const TnEventosRestauracaoLctoCtbExcl& eventos) {
    auto& con = sessao_.GetConexao();
    auto& chaves = restauracao.chaves;
    const std::vector<fw::Comando*> inserts{restauracao.lcto.get(), restauracao.ger.get(),
                                            restauracao.ativ.get()};
    for (int tentativa = 0;; ++tentativa) {
        if (chaves.empty()) chaves.push_back(ProximaChaveLctoCtb(con, empresa_));
        const auto chave = chaves.front();
        const auto valores = TVornServicoLctoCtbExcluidoRepositorio::ValoresInsertDoLog(id, chave);
        std::size_t escritos = 0;
        try {
            for (auto* insert : inserts) {
                ExecutarPreparadoServicoLctoCtbExcluido(*insert, valores);
                ++escritos;
            }
            chaves.pop_front();
            return true;
        } catch (const fw::ENError& e) {
            const auto desfazer = Repositorio().GetSQLDeleteRestauradoIndividual(empresa_, chave, id);
            for (auto i = escritos; i > 0; --i)
                Executar(desfazer[i - 1]);
            const auto* banco = dynamic_cast<const fw::EBancoDados*>(&e);
            if (banco && banco->Tipo() == fw::TipoErroBanco::ChaveDuplicada &&
                tentativa < kTentativasChaveLctoCtbExcl) {
                chaves.pop_front();
                continue;
            }
            if (eventos.recusado) eventos.recusado(id, e);
            return false;
        }
    }
}

} // namespace vorn
