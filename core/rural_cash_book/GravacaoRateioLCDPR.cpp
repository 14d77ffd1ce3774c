/*
 * Writes apportioned journal entries: for each source, its shares as entries of their own, their
 * Q100 records and the rows relating them to the source. New entries first gather in a client
 * dataset module, are then applied to the database, and only after that get their links, all
 * inside a savepoint. Keys may be reserved ahead per company, and a failed write gives its keys
 * back by restoring the reserve positions. Gravar writes one group, and GravarJuntos tries many at
 * once and leaves the caller to repeat them singly if that fails. For balances in bulk,
 * SaldosEmLote comes before ReservarChaves and ConcluirSaldos after the last group.
 */
#include "core/rural_cash_book/GravacaoRateioLCDPR.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/EscritorLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "entries/journal/TotaisDiaImportacaoLctoCtb.h"
#include "entries/journal/VornServicoExclusaoLctoCtb_U.h"
#include "entries/managerial_balances/LoteSaldoCtb.h"
#include "entries/managerial_balances/VornConjuntoChavesLctoCtb_U.h"
#include "entries/managerial_balances/VornServicoLctoCtbExcluido_U.h"
#include "framework/base/Log.h"
#include "framework/data/AplicacaoSemSavepointPorLinha.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnDataSetProvider.h"
#include "framework/db/Comando.h"
#include "framework/db/Conexao.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/session/Sessao.h"

#include <algorithm>
#include <map>

namespace vorn {
namespace {

// The one resource origin under which a Q100 record keeps its bank account; InserirQ100 and
// AtualizarDetalhe store null for the others.
constexpr const char* kOrigemBancoGravacaoLCDPR = "111";

// Account 0 means that side is absent and is stored as null, as in an entry with a debit or a
// credit only.
fw::Variant ContaGravacaoLCDPR(std::int64_t conta) {
    return conta != 0 ? fw::Variant(static_cast<long long>(conta)) : fw::Variant();
}

// The rules of a stored entry that goes, set-wise for each company's entries, before any goes.
void ChecarExclusaoLCDPR(fw::Sessao& sessao, const std::vector<std::pair<int, std::int64_t>>& chaves) {
    // A key is unique only together with its company, so the keys are grouped and each company is
    // checked with its own condition.
    std::map<int, std::vector<fw::Variant>> porEmpresa;
    for (const auto& [empresa, chave] : chaves)
        porEmpresa[empresa].emplace_back(static_cast<long long>(chave));
    for (const auto& [empresa, daEmpresa] : porEmpresa)
        TnEscritorLctoCtb(sessao).ChecarExclusao(
            {.empresa = empresa, .condicao = fw::CriarFiltroIn("LCTOCTB.CHAVELCTOCTB", daEmpresa)});
}

} // namespace

GravacaoRateioLCDPR::GravacaoRateioLCDPR(fw::Sessao& sessao, std::string tag)
    : sessao_(sessao), tag_(std::move(tag)) {}

// Bulk writes still open are undone first. If the module was ever made, its permission for
// one-sided entries is withdrawn while it still exists, and then it is destroyed under the class
// and tag it was made with.
GravacaoRateioLCDPR::~GravacaoRateioLCDPR() {
    lotesDaRodada_.Desfazer();
    if (!modulo_) return;
    sessao_.Servico<LctosUnilateraisImportacao>().Permitir(*modulo_, false);
    fw::DestruirDM(classe_, tag_);
}

// The module is made on first use and then kept for all groups. The class name is kept too,
// because the destructor needs it to find the module again.
fw::TnDMClientDataSet& GravacaoRateioLCDPR::Modulo() {
    if (modulo_) return *modulo_;
    classe_ = fw::PegarNomeClasseLctoCtb(true);
    modulo_ = &PrepararModuloLctoParaLancar(classe_, tag_);
    // A typed movement or an invoice may carry one side only.
    sessao_.Servico<LctosUnilateraisImportacao>().Permitir(*modulo_, true);
    return *modulo_;
}

// Empties the module after a failure, which may have struck between Append and Post: the open edit
// is cancelled first, then the pending changes, then the rows go. Otherwise the next group would
// apply leftovers of the failed one.
void GravacaoRateioLCDPR::Descartar() {
    if (!modulo_) return;
    auto& ds = modulo_->CDS();
    if (ds.EmEdicao()) ds.Cancel();
    ds.CancelUpdates();
    ds.EmptyDataSet();
}

// The statement is prepared at the first record and bound again for later ones. The company and
// key in q must already be those of a stored entry.
void GravacaoRateioLCDPR::InserirQ100(const TRecDadosLctoCtbQ100& q) {
    if (!insertQ100_)
        insertQ100_ = sessao_.GetConexao().Preparar(
            "insert into LCTOCTBQ100 (CODIGOEMPRESA, CHAVELCTOCTB, ORIGEMRECURSO, CODIGOIMOVEL, "
            "CODIGOCONTABANCARIA, TIPODOCUMENTO, CODIGOPESSOA, TIPOLANCAMENTO) values (:pEmpresa, :pChave, "
            ":pOrigem, :pImovel, :pConta, :pDocumento, :pPessoa, :pTipo)");
    // Both the origin and a nonzero account are needed; in any other case the column is null.
    const bool banco = q.OrigemRecurso == kOrigemBancoGravacaoLCDPR && q.CodigoContaBancaria != 0;
    insertQ100_->BindTodos(
        {fw::Variant(q.CodigoEmpresa), fw::Variant(static_cast<long long>(q.ChaveLctoCtb)),
         fw::Variant(q.OrigemRecurso), fw::Variant(q.CodigoImovel),
         banco ? fw::Variant(static_cast<long long>(q.CodigoContaBancaria)) : fw::Variant(),
         fw::Variant(q.TipoDocumento),
         q.CodigoPessoa != 0 ? fw::Variant(static_cast<long long>(q.CodigoPessoa)) : fw::Variant(),
         fw::Variant(q.TipoLancamento)});
    insertQ100_->Executar();
}

// The row joins the source's company and key to the detail's, as the two may belong to different
// companies. Detalhes finds it from the source side, ExcluirLancamentos from the detail side.
// Operation and participant 0 are stored as null.
void GravacaoRateioLCDPR::InserirRelacao(const GrupoLctoLCDPR& grupo, std::int64_t chaveOrigem,
                                         int empresaDet, std::int64_t chaveDet) {
    if (!insertRelacao_)
        insertRelacao_ = sessao_.GetConexao().Preparar(
            "insert into LCTOCTBRELACLCDPR (CODIGOEMPRESA, CHAVELCTOCTB, CODIGOEMPRESADET, CHAVELCTOCTBDET, "
            "CODIGOOPERACAOLCDPR, CODIGOPESSOA) values (:pEmpresa, :pChave, :pEmpresaDet, :pChaveDet, "
            ":pOperacao, :pPessoa)");
    insertRelacao_->BindTodos(
        {fw::Variant(grupo.empresa), fw::Variant(static_cast<long long>(chaveOrigem)),
         fw::Variant(empresaDet), fw::Variant(static_cast<long long>(chaveDet)),
         grupo.operacao != 0 ? fw::Variant(grupo.operacao) : fw::Variant(),
         grupo.participante != 0 ? fw::Variant(static_cast<long long>(grupo.participante)) : fw::Variant()});
    insertRelacao_->Executar();
}

// Takes effect only for keys reserved afterwards, since ReservarChaves is where the flag is read.
void GravacaoRateioLCDPR::SaldosEmLote() {
    saldosEmLote_ = true;
}

void GravacaoRateioLCDPR::ConcluirSaldos() {
    lotesDaRodada_.Concluir();
    saldosEmLote_ = false;
}

// Draws the keys of a whole round at once, per company. A company the user may not use is skipped
// quietly here; the error comes from Lancar when an entry is meant for it. A new reserve replaces
// the old one, whose unused keys are not handed out any more.
void GravacaoRateioLCDPR::ReservarChaves(const std::map<int, std::int64_t>& entradasPorEmpresa) {
    auto& con = sessao_.GetConexao();
    for (const auto& [empresa, quantidade] : entradasPorEmpresa) {
        if (quantidade <= 0 || !sessao_.EmpresaPermitida(empresa)) continue;
        auto& r = reservadas_[empresa];
        r.chaves = ProximasChavesLctoCtb(con, empresa, quantidade);
        r.proxima = 0;
        // Bulk balances need both the caller's request and a key range that is free for them.
        r.emLote = saldosEmLote_ && FaixaLivreSaldoCtb(con, empresa, r.chaves);
    }
    // Where bulk writes may stay open between chunks, they are opened once here and last until
    // ConcluirSaldos; elsewhere GravarJuntos opens its own for each chunk.
    if (LoteSaldoCtbAbertoEntreLotes(con)) AbrirSaldosEmLote(lotesDaRodada_);
}

// A bulk write per company over the keys of its reserve not handed out yet: only the entries written while
// it is open can hold them.
void GravacaoRateioLCDPR::AbrirSaldosEmLote(LotesSaldoCtbAbertos& lotes) {
    // With keys 101 to 110 reserved and three handed out, the range opened is 104 to 110. Used-up
    // reserves and companies that already have an open bulk write are left alone.
    for (const auto& [empresa, r] : reservadas_)
        if (r.emLote && r.proxima < r.chaves.size() && !lotes.DaEmpresa(empresa))
            lotes.Abrir(sessao_.GetConexao(), empresa, r.chaves[r.proxima], r.chaves.back());
}

// A snapshot of how far each reserve has been used, to be taken before any key is drawn and given
// to DevolverChaves on failure.
std::map<int, std::size_t> GravacaoRateioLCDPR::PosicoesReservadas() const {
    std::map<int, std::size_t> posicoes;
    for (const auto& [empresa, r] : reservadas_)
        posicoes.emplace(empresa, r.proxima);
    return posicoes;
}

void GravacaoRateioLCDPR::DevolverChaves(const std::map<int, std::size_t>& posicoes) {
    for (const auto& [empresa, proxima] : posicoes)
        reservadas_[empresa].proxima = proxima;
}

// Every key comes from the company's sequence, never from the last key written.
std::int64_t GravacaoRateioLCDPR::ProximaChave(int empresa) {
    // The reserve is used up first; once it is empty, or if the company has none, each key is
    // drawn singly. With three keys reserved, the fourth call goes to the sequence.
    if (auto it = reservadas_.find(empresa);
        it != reservadas_.end() && it->second.proxima < it->second.chaves.size())
        return it->second.chaves[it->second.proxima++];
    return ProximaChaveLctoCtb(sessao_.GetConexao(), empresa);
}

// Adds the entry to the module only; AplicarLancamentos brings it to the database. The key is
// drawn here and not at the write, so the links can be built from the returned value.
std::int64_t GravacaoRateioLCDPR::Lancar(const GrupoLctoLCDPR& grupo, const DetalheLctoLCDPR& d) {
    // Checked before the key is drawn, so a refused company uses up none.
    sessao_.ExigirEmpresa(d.empresa);
    auto& ds = Modulo().CDS();
    const auto chave = ProximaChave(d.empresa);
    ds.Append();
    const auto definir = [&ds](const char* campo, const fw::Variant& v) {
        ds.FieldByName(campo).SetValue(v);
    };
    definir("CODIGOEMPRESA", fw::Variant(d.empresa));
    definir("CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave)));
    definir("CODIGOESTAB", fw::Variant(d.estab));
    definir("DATALCTOCTB", fw::Variant(grupo.data));
    definir("CONTACTBDEB", ContaGravacaoLCDPR(d.contaDebito));
    definir("CONTACTBCRED", ContaGravacaoLCDPR(d.contaCredito));
    definir("VALORLCTOCTB", fw::Variant(d.valor));
    definir("TIPOLANCAMENTO", fw::Variant("LN"));
    definir("CODIGOORIGLCTOCTB", d.origem.empty() ? fw::Variant() : fw::Variant(d.origem));
    definir("CODIGOHISTCTB", grupo.historico);
    definir("COMPLHIST", grupo.complemento.empty() ? fw::Variant() : fw::Variant(grupo.complemento));
    ds.Post();
    return chave;
}

// All keys are checked before the first deletion. No savepoint is opened here: the caller's must
// hold the whole list.
void GravacaoRateioLCDPR::ExcluirLancamentos(const std::vector<std::pair<int, std::int64_t>>& chaves) {
    if (chaves.empty()) return;
    ChecarExclusaoLCDPR(sessao_, chaves);
    TnServicoLctoCtbExcluido excluidos{sessao_};
    TnServicoExclusaoLctoCtb servico{sessao_, excluidos};
    for (const auto& [empresa, chave] : chaves) {
        sessao_.ExigirEmpresa(empresa);
        servico.Excluir({.empresa = empresa, .chave = chave});
        // The detail's own relation row goes with it, so its source may be apportioned again.
        fw::ExecutarSQLDireto(sessao_.GetConexao(),
                              "delete from LCTOCTBRELACLCDPR where CODIGOEMPRESADET = :pEmpresa and "
                              "CHAVELCTOCTBDET = :pChave",
                              {fw::Variant(empresa), fw::Variant(static_cast<long long>(chave))});
    }
}

// The deletions, the source entry when given and the details, into the module; keys in the group's order.
ResultadoGrupoLCDPR GravacaoRateioLCDPR::LancarGrupo(const GrupoLctoLCDPR& grupo) {
    // The deletions reach the database at once, while the new entries still wait in the module.
    sessao_.ExigirEmpresa(grupo.empresa);
    ExcluirLancamentos(grupo.excluir);
    ResultadoGrupoLCDPR r;
    r.chaveOrigem = grupo.chave;
    // With a principal the source is written too and its new key replaces grupo.chave; without one
    // the existing entry remains the source.
    if (grupo.principal) r.chaveOrigem = Lancar(grupo, *grupo.principal);
    // The results keep the order of grupo.detalhes, because InserirLigacoes pairs the two lists by
    // index.
    for (const auto& d : grupo.detalhes)
        r.detalhes.emplace_back(d.empresa, Lancar(grupo, d));
    return r;
}

// The module's entries, inside the caller's savepoint without one more of their own: a failure undoes
// them with the rest of what that savepoint holds. A chunk first goes without a savepoint per entry: on
// PostgreSQL each would be a subtransaction, and the lock rows of thousands of them in one transaction grow
// with every one (multixacts). Should any entry fail, the chunk is written again source by source anyway.
void GravacaoRateioLCDPR::AplicarLancamentos(bool lote) {
    auto& ds = Modulo().CDS();
    // A module without changes, as for a group that only deletes, has nothing to apply.
    if (ds.ChangeCount() > 0) {
        auto& provider = modulo_->Provider();
        const auto aplicar = [&ds, &provider] {
            fw::TnDataSetProvider::MarcarAplicados(
                ds, provider.Aplicar(ds, 0, fw::FaseAplicacao::Todas, fw::TransacaoAplicacao::DoChamador));
        };
        if (lote)
            fw::AplicarSemSavepointPorLinha(sessao_.GetConexao(), {&provider}, aplicar, aplicar);
        else
            aplicar();
    }
    // The rows are stored by now; emptying the module lets the next group start with its own
    // entries only.
    ds.EmptyDataSet();
}

// A detail never stays without its relation row: both go in the caller's savepoint or neither does.
void GravacaoRateioLCDPR::InserirLigacoes(const GrupoLctoLCDPR& grupo, const ResultadoGrupoLCDPR& r) {
    // Runs after AplicarLancamentos, so the entries that the Q100 and relation rows refer to are
    // already stored.
    for (std::size_t i = 0; i < grupo.detalhes.size(); ++i) {
        const auto& d = grupo.detalhes[i];
        const auto chaveDet = r.detalhes[i].second;
        if (d.q100) {
            // A copy, since the group is constant and the detail's company and key are filled in
            // only now.
            auto q = *d.q100;
            q.CodigoEmpresa = d.empresa;
            q.ChaveLctoCtb = chaveDet;
            InserirQ100(q);
        }
        InserirRelacao(grupo, r.chaveOrigem, d.empresa, chaveDet);
    }
    // The source's own Q100 record goes only when details take its place and the source existed
    // before; a group without details leaves it as it was.
    if (grupo.excluirQ100Origem && grupo.chave != 0 && !grupo.detalhes.empty())
        fw::ExecutarSQLDireto(
            sessao_.GetConexao(),
            "delete from LCTOCTBQ100 where CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave",
            {fw::Variant(grupo.empresa), fw::Variant(static_cast<long long>(grupo.chave))});
}

ResultadoGrupoLCDPR GravacaoRateioLCDPR::Gravar(const GrupoLctoLCDPR& grupo) {
    // Taken before LancarGrupo draws any key, so a failure can put the reserve back exactly where
    // it stood.
    const auto posicoes = PosicoesReservadas();
    try {
        fw::Savepoint savepoint(sessao_.GetConexao());
        auto r = LancarGrupo(grupo);
        AplicarLancamentos(false);
        InserirLigacoes(grupo, r);
        savepoint.Confirmar();
        return r;
    } catch (...) {
        Descartar();
        // Nothing of the group stays, so its reserved keys go to the next group, as a draw rolled back would.
        DevolverChaves(posicoes);
        throw;
    }
}

// Writes many groups under one savepoint, with results in the order of grupos. An empty answer
// means that none was stored and the caller should use Gravar for each; an exception that is not a
// std::exception is passed on after the same cleanup.
std::optional<std::vector<ResultadoGrupoLCDPR>>
GravacaoRateioLCDPR::GravarJuntos(std::span<const GrupoLctoLCDPR* const> grupos) {
    const auto posicoes = PosicoesReservadas();
    try {
        // SQLite: the chunk's own bulk writes, around its savepoint; a failure undoes them with it.
        LotesSaldoCtbAbertos lotes;
        // Opened before the savepoint and concluded after it is confirmed, so the bulk write
        // encloses all entries of the chunk. Its ranges start at the next free key, hence before
        // any group draws one.
        if (!LoteSaldoCtbAbertoEntreLotes(sessao_.GetConexao())) AbrirSaldosEmLote(lotes);
        fw::Savepoint savepoint(sessao_.GetConexao());
        std::vector<ResultadoGrupoLCDPR> resultados;
        resultados.reserve(grupos.size());
        for (const auto* g : grupos)
            resultados.push_back(LancarGrupo(*g));
        AplicarLancamentos(true);
        // Links wait until the entries of all groups are applied, as the module is sent to the
        // database in one go.
        for (std::size_t i = 0; i < grupos.size(); ++i)
            InserirLigacoes(*grupos[i], resultados[i]);
        savepoint.Confirmar();
        lotes.Concluir();
        return resultados;
    } catch (const std::exception& e) {
        // The caller writes them again one by one, each failure reported by its own group's write; the keys
        // go back so that they are handed out as they are now. The chunk's own error only goes to the log.
        fw::Log::Aviso("Rateio LCDPR: {} origens gravadas uma a uma: {}", grupos.size(), e.what());
        Descartar();
        DevolverChaves(posicoes);
        return std::nullopt;
    } catch (...) {
        Descartar();
        DevolverChaves(posicoes);
        throw;
    }
}

// Lists the company and key of each share of a source, in a fixed order; a source never
// apportioned gives an empty list.
std::vector<std::pair<int, std::int64_t>> GravacaoRateioLCDPR::Detalhes(int empresa, std::int64_t chave) {
    const auto rs = fw::ExecutarSQL(sessao_.GetConexao(),
                                    "select CODIGOEMPRESADET, CHAVELCTOCTBDET from LCTOCTBRELACLCDPR where "
                                    "CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave order by 1, 2",
                                    {fw::Variant(empresa), fw::Variant(static_cast<long long>(chave))});
    std::vector<std::pair<int, std::int64_t>> detalhes;
    for (const auto& l : rs->Linhas())
        detalhes.emplace_back(l[0].AsInt(), l[1].AsInt64());
    return detalhes;
}

// Answers how many shares were removed, 0 if there were none. The source entry itself stays and,
// with its relation rows gone, can be split again.
int GravacaoRateioLCDPR::ExcluirDetalhes(int empresa, std::int64_t chave) {
    sessao_.ExigirEmpresa(empresa);
    // Read before the deletion, which removes the very relation rows this list comes from.
    const auto detalhes = Detalhes(empresa, chave);
    fw::Savepoint savepoint(sessao_.GetConexao());
    ExcluirLancamentos(detalhes);
    savepoint.Confirmar();
    return static_cast<int>(detalhes.size());
}

// Changes the accounts of a stored share and the origin of its Q100 record together, under one
// savepoint. Value, date and relation row stay as they are.
void GravacaoRateioLCDPR::AtualizarDetalhe(int empresa, std::int64_t chave, std::int64_t contaDebito,
                                           std::int64_t contaCredito, const std::string& origem,
                                           std::int64_t contaBancaria) {
    sessao_.ExigirEmpresa(empresa);
    auto& con = sessao_.GetConexao();
    fw::Savepoint savepoint(con);
    // Goes through the journal writer as a change of accounts, with the values bound by name; an
    // account of 0 clears that side.
    TnEscritorLctoCtb(sessao_).Alterar(OperacaoLctoCtb::Conta,
                                       {.empresa = empresa,
                                        .condicao = "LCTOCTB.CHAVELCTOCTB = :pChave",
                                        .valores = {{"pChave", fw::Variant(static_cast<long long>(chave))},
                                                    {"pDeb", ContaGravacaoLCDPR(contaDebito)},
                                                    {"pCred", ContaGravacaoLCDPR(contaCredito)}}},
                                       {{"CONTACTBDEB", ":pDeb"}, {"CONTACTBCRED", ":pCred"}});
    // Moving from origin "111" to another therefore also clears the bank account stored before.
    const bool banco = origem == kOrigemBancoGravacaoLCDPR && contaBancaria != 0;
    // An update only: a share without a Q100 record does not get one here.
    fw::ExecutarSQLDireto(
        con,
        "update LCTOCTBQ100 set ORIGEMRECURSO = :pOrigem, CODIGOCONTABANCARIA = :pConta where "
        "CODIGOEMPRESA = :pEmpresa and CHAVELCTOCTB = :pChave",
        {fw::Variant(origem), banco ? fw::Variant(static_cast<long long>(contaBancaria)) : fw::Variant(),
         fw::Variant(empresa), fw::Variant(static_cast<long long>(chave))});
    savepoint.Confirmar();
}

} // namespace vorn
