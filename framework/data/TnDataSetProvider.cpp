#include "framework/data/TnDataSetProvider.h"

#include "framework/data/AplicacaoSemSavepointPorLinha.h"

#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/db/ConexaoSQLite.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/Esquema.h"
#include "framework/db/InsercaoEmBlocos.h"
#include "framework/db/LiteraisSQL.h"
#include "framework/db/RowSet.h"
#include "framework/messages/Excecoes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fmt/format.h>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

namespace fw {

namespace {

void ExigirNomeProvider(std::string_view nome, std::string_view oque) {
    if (!EhIdentificadorSQL(nome) || nome.find('.') != std::string_view::npos)
        throw ENError(fmt::format("Nome de {} inválido: {}", oque, TrechoParaMensagem(nome)));
}

TipoAtualizacao TipoDe(const Alteracao& a) {
    switch (a.tipo) {
    case Alteracao::Tipo::Inserido:
        return TipoAtualizacao::Inserir;
    case Alteracao::Tipo::Excluido:
        return TipoAtualizacao::Excluir;
    case Alteracao::Tipo::Alterado:
        break;
    }
    return TipoAtualizacao::Modificar;
}

// The change of the row as the log holds it now (after a hook edited the row).
Alteracao Reler(const TnClientDataSet& ds, const Bookmark& bm) {
    for (auto& a : ds.Delta())
        if (a.bookmark == bm) return a;
    throw ENError("O registro saiu do log de alterações durante a gravação");
}

} // namespace

TnDataSetProvider::TnDataSetProvider(Conexao& con, std::string tabela, std::vector<std::string> chave)
    : con_(con), tabela_(std::move(tabela)), chave_(std::move(chave)) {
    if (!EhIdentificadorSQL(tabela_))
        throw ENError("Nome de tabela inválido: " + TrechoParaMensagem(tabela_));
    if (chave_.empty()) throw ENError(fmt::format("Tabela {} sem chave primária para gravar", tabela_));
    for (const auto& k : chave_)
        ExigirNomeProvider(k, "campo");
}

void TnDataSetProvider::PrepararColunas(TnClientDataSet& ds) {
    const auto doBanco = ColunasNoBanco(con_, tabela_);
    if (doBanco.empty()) throw ENError(fmt::format("Tabela {} não existe no banco de dados", tabela_));
    campos_.clear();
    colunas_.clear();
    indicesChave_.clear();
    textoInsercao_.clear();
    const auto fields = ds.Fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TnField& f = fields[i];
        campos_.push_back(f.Nome());
        if (f.Calculado()) continue;
        const bool naTabela = std::any_of(doBanco.begin(), doBanco.end(),
                                          [&](const std::string& c) { return MesmoTexto(c, f.Nome()); });
        if (!naTabela) continue;
        ExigirNomeProvider(f.Nome(), "campo");
        colunas_.push_back({f.Nome(), i});
    }
    for (const auto& k : chave_) {
        const auto it = std::find_if(colunas_.begin(), colunas_.end(),
                                     [&](const Coluna& c) { return MesmoTexto(c.nome, k); });
        if (it == colunas_.end())
            throw ENError(fmt::format("Campo {} da chave de {} não está em {}", k, tabela_, ds.Nome()));
        indicesChave_.push_back(it->indice);
    }
}

Variant TnDataSetProvider::PegarValorDelta(const Alteracao& alteracao, std::string_view campo,
                                           bool antigo) const {
    // Asked for each link of every row saved, nearly always by the name as declared (the dataset's names
    // differ in more than case).
    auto it = std::find(campos_.begin(), campos_.end(), campo);
    if (it == campos_.end())
        it =
            std::find_if(campos_.begin(), campos_.end(), [&](const auto& c) { return MesmoTexto(c, campo); });
    if (it == campos_.end())
        throw ENError(fmt::format("Campo {} não está no conjunto gravado em {}", campo, tabela_));
    const auto& valores = antigo ? alteracao.antigos : alteracao.novos;
    const auto i = static_cast<std::size_t>(it - campos_.begin());
    return i < valores.size() ? valores[i] : Variant();
}

std::string TnDataSetProvider::CondicaoChave(const Alteracao& a, std::vector<Variant>& valores) const {
    std::string condicao;
    for (std::size_t k = 0; k < chave_.size(); ++k) {
        condicao += fmt::format("{}{} = :pVornK{}", k ? " AND " : "", chave_[k], k);
        valores.push_back(a.antigos.at(indicesChave_[k]));
    }
    return condicao;
}

std::string TnDataSetProvider::DescreverChave(const Alteracao& a) const {
    const auto& valores = a.tipo == Alteracao::Tipo::Inserido ? a.novos : a.antigos;
    std::string texto;
    for (std::size_t k = 0; k < chave_.size() && k < indicesChave_.size(); ++k) {
        const auto i = indicesChave_[k];
        texto += fmt::format("{}{} = {}", k ? ", " : "", chave_[k],
                             i < valores.size() ? ValorParaMensagem(valores[i]) : "");
    }
    return texto;
}

// The same text for every row until the columns are prepared again.
const std::string& TnDataSetProvider::TextoInsercao() {
    if (!textoInsercao_.empty()) return textoInsercao_;
    std::string sql = "INSERT INTO " + tabela_ + " (";
    std::string parametros;
    for (std::size_t n = 0; n < colunas_.size(); ++n) {
        if (n) {
            sql += ", ";
            parametros += ", ";
        }
        sql += colunas_[n].nome;
        parametros += ":pVornV";
        parametros += std::to_string(n);
    }
    sql += ") VALUES (";
    sql += parametros;
    sql += ')';
    textoInsercao_ = std::move(sql);
    return textoInsercao_;
}

void TnDataSetProvider::Inserir(const Alteracao& a) {
    // Bound from the row's values where they are, not copied for each row.
    std::unique_ptr<Comando> proprio;
    Comando* cmd = insercaoMantida_.get();
    if (!cmd) {
        proprio = con_.Preparar(TextoInsercao());
        cmd = proprio.get();
    }
    for (std::size_t n = 0; n < colunas_.size(); ++n)
        cmd->Bind(n, a.novos.at(colunas_[n].indice));
    cmd->Executar();
}

std::string TnDataSetProvider::CondicaoValorAntigo(const Coluna& c, const Variant& antigo,
                                                   std::vector<Variant>& valores) const {
    if (antigo.IsNull()) return c.nome + " IS NULL";
    const auto p = fmt::format(":pVornA{}", valores.size());
    valores.push_back(antigo);
    const bool sqlite = con_.GetDialeto() == Dialeto::SQLite;
    switch (antigo.Tipo()) {
    case TipoValor::Decimal:
        // SQLite keeps a decimal as a double, which may hold more digits than the field read back.
        if (sqlite)
            return fmt::format("round({}, {}) = {}", c.nome, std::min(antigo.Get<Decimal>()->Scale(), 15), p);
        break;
    case TipoValor::Data:
    case TipoValor::DataHora:
        // A date read back drops what is finer than a millisecond, and SQLite's text may be written otherwise
        // ("2024-01-31 10:00:00" or with a "T").
        if (sqlite)
            return fmt::format("({0} = {1} OR abs(julianday({0}) - julianday({1})) * 86400000.0 < 1.5)",
                               c.nome, p);
        if (antigo.Tipo() == TipoValor::DataHora)
            return fmt::format("date_trunc('milliseconds', {}) = {}", c.nome, p);
        break;
    default:
        break;
    }
    return fmt::format("{} = {}", c.nome, p);
}

void TnDataSetProvider::FalharSemLinha(const Alteracao& a, bool exclusao) {
    // Tell a row gone from a row changed: only a changed one is worth reloading and saving again.
    std::vector<Variant> valores;
    const auto onde = CondicaoChave(a, valores);
    const bool existe =
        con_.ExecuteQuery(fmt::format("SELECT 1 FROM {} WHERE {}", tabela_, onde), valores)->RecordCount() >
        0;
    if (existe)
        throw ENError(
            fmt::format("Registro de {} alterado por outro usuário depois de lido: nada foi gravado. "
                        "Recarregue os dados e faça a alteração de novo.",
                        tabela_));
    if (exclusao)
        throw ENError(fmt::format("Registro de {} não encontrado ou já excluído por outro usuário", tabela_));
    throw ENError(fmt::format("Registro de {} não encontrado ou alterado por outro usuário", tabela_));
}

// The condition holds the key and the old values of what this change overwrites, so that another user's
// save in between is never overwritten unseen.
void TnDataSetProvider::Modificar(const Alteracao& a) {
    std::string sets;
    std::vector<Variant> valores;
    std::vector<const Coluna*> alteradas;
    for (const auto& c : colunas_) {
        const Variant& novo = a.novos.at(c.indice);
        if (novo == a.antigos.at(c.indice)) continue;
        sets += fmt::format("{}{} = :pVornV{}", sets.empty() ? "" : ", ", c.nome, valores.size());
        valores.push_back(novo);
        alteradas.push_back(&c);
    }
    if (sets.empty()) return; // edited back to what it was
    auto onde = CondicaoChave(a, valores);
    for (const auto* c : alteradas)
        onde += " AND " + CondicaoValorAntigo(*c, a.antigos.at(c->indice), valores);
    if (con_.ExecuteDirect(fmt::format("UPDATE {} SET {} WHERE {}", tabela_, sets, onde), valores) == 0)
        FalharSemLinha(a, false);
}

// A row is deleted only as it was read: a change saved by another user meanwhile is not thrown away unseen.
void TnDataSetProvider::Excluir(const Alteracao& a) {
    std::vector<Variant> valores;
    auto onde = CondicaoChave(a, valores);
    for (const auto& c : colunas_)
        if (std::find(indicesChave_.begin(), indicesChave_.end(), c.indice) == indicesChave_.end())
            onde += " AND " + CondicaoValorAntigo(c, a.antigos.at(c.indice), valores);
    if (con_.ExecuteDirect(fmt::format("DELETE FROM {} WHERE {}", tabela_, onde), valores) == 0)
        FalharSemLinha(a, true);
}

void TnDataSetProvider::AplicarLinha(const Alteracao& a) {
    const auto tipo = TipoDe(a);
    bool aplicado = false;
    if (BeforeUpdateRecord) BeforeUpdateRecord(tipo, a, aplicado);
    if (!aplicado) {
        switch (tipo) {
        case TipoAtualizacao::Inserir:
            Inserir(a);
            break;
        case TipoAtualizacao::Modificar:
            Modificar(a);
            break;
        case TipoAtualizacao::Excluir:
            Excluir(a);
            break;
        }
    }
    if (AfterUpdateRecord) AfterUpdateRecord(tipo, a);
}

bool TnDataSetProvider::TrocarChave(TnClientDataSet& ds, Alteracao& a) {
    // A clone reaches the row even where the dataset's filter hides it, and leaves its cursor alone.
    auto clone = TnClientDataSet::CloneCDS(ds);
    clone->GotoBookmark(a.bookmark);
    clone->Edit();
    const bool repetir = AoChaveDuplicada(*clone, a);
    if (!repetir) {
        clone->Cancel();
        return false;
    }
    clone->Post();
    a = Reler(ds, a.bookmark);
    return true;
}

namespace {

std::string Maiusculas(std::string_view s) {
    std::string m(s);
    for (auto& c : m)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return m;
}

// The value that most likely broke a range: the largest number, or a text longer than its field.
std::optional<std::size_t> ForaDaFaixa(TnClientDataSet& ds, const std::vector<Variant>& novos,
                                       const std::vector<std::size_t>& indices) {
    std::optional<std::size_t> maior;
    double maiorValor = -1;
    for (const auto i : indices) {
        const auto& v = novos[i];
        if (v.IsNull()) continue;
        if (v.IsNumero()) {
            if (std::abs(v.AsDouble()) > maiorValor) {
                maiorValor = std::abs(v.AsDouble());
                maior = i;
            }
        } else if (const int tamanho = ds.Fields()[i].Tamanho();
                   tamanho > 0 && ComprimentoUTF8(v.AsString()) > static_cast<std::size_t>(tamanho)) {
            return i;
        }
    }
    return maior;
}

} // namespace

std::vector<std::size_t> TnDataSetProvider::ReferenciaNaoEncontrada(const Alteracao& a) const {
    // SQLite does not say which reference failed; PostgreSQL does, and its failed transaction runs nothing.
    if (con_.GetDialeto() != Dialeto::SQLite) return {};
    try {
        // The table's references as the database holds them: (id, seq, parent, column, parent column).
        const auto fks = con_.ExecuteQuery("SELECT \"id\", \"table\", \"from\", \"to\" FROM "
                                           "pragma_foreign_key_list(:pT) ORDER BY \"id\", \"seq\"",
                                           {Variant(tabela_)});
        for (std::size_t i = 0; i < fks->RecordCount();) {
            const auto id = fks->Valor(i, 0).AsString();
            const auto pai = fks->Valor(i, 1).AsString();
            // A reference naming no parent column points at the parent's key.
            const auto chavePai = con_.ExecuteQuery(
                "SELECT name FROM pragma_table_info(:pT) WHERE pk > 0 ORDER BY pk", {Variant(pai)});
            std::vector<std::size_t> indices;
            std::vector<Variant> valores;
            std::string onde;
            bool completa = true;
            for (std::size_t k = 0; i < fks->RecordCount() && fks->Valor(i, 0).AsString() == id; ++i, ++k) {
                const auto nome = Maiusculas(fks->Valor(i, 2).AsString());
                const auto c = std::ranges::find_if(
                    colunas_, [&](const Coluna& col) { return Maiusculas(col.nome) == nome; });
                // A reference with a null part is not checked by the database either.
                const auto& colunaPai = fks->Valor(i, 3);
                if (c == colunas_.end() || a.novos.at(c->indice).IsNull() ||
                    (colunaPai.IsNull() && k >= chavePai->RecordCount())) {
                    completa = false;
                    continue;
                }
                indices.push_back(c->indice);
                valores.push_back(a.novos.at(c->indice));
                onde += fmt::format(
                    "{}\"{}\" = :pVornR{}", k ? " AND " : "",
                    colunaPai.IsNull() ? chavePai->Valor(k, 0).AsString() : colunaPai.AsString(), k);
            }
            if (!completa || indices.empty()) continue;
            if (con_.ExecuteQuery(fmt::format("SELECT 1 FROM \"{}\" WHERE {}", pai, onde), valores)
                    ->RecordCount() == 0)
                return indices;
        }
    } catch (const EBancoDados&) {
    }
    return {};
}

std::vector<std::size_t> TnDataSetProvider::CamposDaRecusa(TnClientDataSet& ds, const EBancoDados& e,
                                                           const Alteracao& a) const {
    std::vector<std::size_t> indices;
    for (const auto& coluna : e.Colunas()) {
        const auto nome = Maiusculas(coluna);
        for (const auto& c : colunas_)
            if (Maiusculas(c.nome) == nome) indices.push_back(c.indice);
    }
    if (!indices.empty()) return indices;
    if (e.Tipo() == TipoErroBanco::ChaveDuplicada) return indicesChave_;
    if (e.Tipo() == TipoErroBanco::ChaveEstrangeira && a.tipo != Alteracao::Tipo::Excluido)
        return ReferenciaNaoEncontrada(a);
    // A check's name or expression holds the column it checks: the longest name found in it.
    if (e.Tipo() == TipoErroBanco::NaoNuloOuCheck && !e.Restricao().empty()) {
        const auto restricao = Maiusculas(e.Restricao());
        const Coluna* achada = nullptr;
        for (const auto& c : colunas_)
            if (restricao.find(Maiusculas(c.nome)) != std::string::npos &&
                (!achada || c.nome.size() > achada->nome.size()))
                achada = &c;
        if (achada) indices.push_back(achada->indice);
        return indices;
    }
    if (e.Tipo() == TipoErroBanco::ForaDeFaixa) {
        std::vector<std::size_t> todos;
        for (const auto& c : colunas_)
            todos.push_back(c.indice);
        if (const auto i = ForaDaFaixa(ds, a.novos, todos)) indices.push_back(*i);
    }
    return indices;
}

void TnDataSetProvider::LevantarParaUsuario(TnClientDataSet& ds, const Alteracao& a,
                                            const std::exception& e) const {
    const auto* banco = dynamic_cast<const EBancoDados*>(&e);
    if (!banco || !RecusaDeRestricao(banco->Tipo())) throw;
    Log::Erro("Gravação recusada em {} ({}): {}", tabela_, DescreverChave(a), banco->TextoDriver());
    const auto indices = CamposDaRecusa(ds, *banco, a);
    // A reference refused on a delete names the rows of other tables that point here, not these fields.
    if (indices.empty() || a.tipo == Alteracao::Tipo::Excluido)
        throw banco->ComMensagem(TraduzirErroBD(*banco));
    // Of a key or reference over several fields, the ones the screen shows with a caption.
    std::vector<std::size_t> nomeados;
    std::ranges::copy_if(indices, std::back_inserter(nomeados), [&](std::size_t i) {
        return ds.Fields()[i].DisplayLabel() != ds.Fields()[i].Nome();
    });
    const auto& citados = nomeados.empty() ? indices : nomeados;
    std::string rotulos;
    for (const auto i : citados)
        rotulos += (rotulos.empty() ? "" : ", ") + ds.Fields()[i].DisplayLabel();
    const auto& primeiro = ds.Fields()[citados.front()];
    // Still the database's refusal (callers tell its kind apart), now naming the field the screen focuses.
    throw RecusaNosCampos(*banco, rotulos, primeiro.Nome(), a.novos[citados.front()].IsNull());
}

bool TnDataSetProvider::ChaveDuplicadaNaInsercao(const Alteracao& a, const std::exception& e) const {
    return AoChaveDuplicada && a.tipo == Alteracao::Tipo::Inserido &&
           ErroBanco(e) == static_cast<int>(TipoErroBanco::ChaveDuplicada);
}

bool TnDataSetProvider::OutraChave(TnClientDataSet& ds, Alteracao& a) {
    if (!TrocarChave(ds, a)) return false;
    if (ConferirAlteracao) ConferirAlteracao(TipoDe(a), a);
    return true;
}

bool TnDataSetProvider::AplicaEmLote(int maxErros, TransacaoAplicacao propria) const {
    // Where the database undoes a failed statement alone, a broken key is tried again without a savepoint.
    return emLote_ && maxErros == 0 && !OnUpdateError && propria == TransacaoAplicacao::DoChamador &&
           con_.InTransaction() && (!AoChaveDuplicada || con_.LinhasEscritas().has_value());
}

// Any failure ends the apply and the caller's transaction undoes it all, so each change is checked as it is
// read, with no copy of the log; new rows are written a block at a time (GravarBlocoEmLote).
void TnDataSetProvider::AplicarEmLote(TnClientDataSet& ds, AlteracoesLidas quais,
                                      ResultadoAplicacao& resultado) {
    struct Soltar {
        TnDataSetProvider& p;
        ~Soltar() {
            p.insercaoMantida_.reset();
            p.EsvaziarBloco();
            p.blocoSemGatilhos_ = false;
        }
    } soltar{*this};
    bool preparado = false;
    Alteracao a;
    ds.LerAlteracoes(quais, a, [&] {
        if (!preparado) {
            PrepararColunas(ds);
            if (quais != AlteracoesLidas::SoExclusoes) insercaoMantida_ = con_.Preparar(TextoInsercao());
            preparado = true;
        }
        const auto tipo = TipoDe(a);
        if (ConferirAlteracao) ConferirAlteracao(tipo, a);
        if (tipo != TipoAtualizacao::Inserir) {
            // A change of a row waits for the new rows read before it, as it would on the per-row path.
            GravarBlocoEmLote(ds, resultado);
            GravarLinhaEmLote(ds, a, false);
            resultado.aplicados.push_back(a.bookmark);
            return true;
        }
        bool aplicado = false;
        if (BeforeUpdateRecord) BeforeUpdateRecord(tipo, a, aplicado);
        if (aplicado) {
            if (AfterUpdateRecord) AfterUpdateRecord(tipo, a);
            resultado.aplicados.push_back(a.bookmark);
            return true;
        }
        // A block's rows all go with the triggers or all without them, in the order read.
        const bool semGatilhos = InsereSemGatilhos(a);
        if (semGatilhos != blocoSemGatilhos_) GravarBlocoEmLote(ds, resultado);
        blocoSemGatilhos_ = semGatilhos;
        AcrescentarAoBloco(a);
        if (pendentesBloco_.size() >= LinhasPorBloco()) GravarBlocoEmLote(ds, resultado);
        return true;
    });
    GravarBlocoEmLote(ds, resultado);
    if (preparado && AfterApplyUpdates) AfterApplyUpdates(ds);
}

// Writes one change of a bulk apply; a key another writer took is drawn again once (when the row had
// written nothing that stays), any other failure raises in the words of the row's fields. `conferida`: the
// row's hook before its write already ran, only its statement and the hook after it are left.
void TnDataSetProvider::GravarLinhaEmLote(TnClientDataSet& ds, Alteracao& a, bool conferida) {
    for (bool chaveTrocada = false;;) {
        const auto inicioLinha = con_.LinhasEscritas();
        try {
            if (conferida) {
                Inserir(a);
                if (AfterUpdateRecord) AfterUpdateRecord(TipoAtualizacao::Inserir, a);
            } else {
                AplicarLinha(a);
            }
            return;
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ultimoErro_ = fmt::format("{} ({}): {}", tabela_, DescreverChave(a), TraduzirErroBD(e));
            if (!chaveTrocada && con_.LinhasEscritas() == inicioLinha && ChaveDuplicadaNaInsercao(a, e)) {
                chaveTrocada = true;
                if (OutraChave(ds, a)) {
                    conferida = false;
                    continue;
                }
            }
            LevantarParaUsuario(ds, a, e);
        }
    }
}

void TnDataSetProvider::SetGravacaoEmLote(bool emLote) {
    emLote_ = emLote;
    if (emLote) return;
    InsercaoSemGatilhos = nullptr;
    blocoMantido_.reset();
    textoBlocoMantido_.clear();
    reservaBloco_ = {};
}

bool TnDataSetProvider::InsereSemGatilhos(const Alteracao& a) const {
    // Elsewhere the block insert stays: the server's statement triggers already leave such rows alone.
    return InsercaoSemGatilhos && con_.GetDialeto() == Dialeto::SQLite && InsercaoSemGatilhos(a);
}

// Rows per insert of a bulk apply, well under either database's limit of bound values. Larger blocks were
// slower: a statement of a thousand rows journals hardly fewer pages a row. Rows without triggers go a
// statement each, and every switch of the triggers makes the connection's statements compile again.
std::size_t TnDataSetProvider::LinhasPorBloco() const {
    constexpr std::size_t kLinhasSemGatilhosProvider = 1000;
    if (blocoSemGatilhos_) return kLinhasSemGatilhosProvider;
    constexpr std::size_t kValoresPorInsertProvider = 30'000;
    return std::clamp<std::size_t>(kValoresPorInsertProvider / std::max<std::size_t>(colunas_.size(), 1), 1,
                                   kLinhasPorInsertEmBlocos);
}

// The checked new rows of a bulk apply in one statement: SQLite journals the pages a statement changes once
// per statement (its triggers' too), so a row at a time pays that for every row. A refused block is undone
// alone (a savepoint where the database would fail the whole transaction) and its rows go again one at a
// time, so the first row refused raises as it would on the per-row path and the ones before it are written.
void TnDataSetProvider::GravarBlocoEmLote(TnClientDataSet& ds, ResultadoAplicacao& resultado) {
    if (pendentesBloco_.empty()) return;
    std::size_t escritas = 0;
    if (blocoSemGatilhos_)
        escritas = InserirSemGatilhos();
    else if (pendentesBloco_.size() >= 2 && InserirBloco())
        escritas = pendentesBloco_.size();
    for (std::size_t i = 0; i < pendentesBloco_.size(); ++i) {
        auto& a = pendentesBloco_[i];
        if (i < escritas) {
            if (AfterUpdateRecord) AfterUpdateRecord(TipoAtualizacao::Inserir, a);
        } else {
            GravarLinhaEmLote(ds, a, true);
        }
        resultado.aplicados.push_back(a.bookmark);
    }
    EsvaziarBloco();
}

// `a` is the reader's buffer: it leaves with a spare change's room (or none), which its next read overwrites
// whole.
void TnDataSetProvider::AcrescentarAoBloco(Alteracao& a) {
    if (reservaBloco_.empty()) {
        pendentesBloco_.emplace_back();
    } else {
        pendentesBloco_.push_back(std::move(reservaBloco_.back()));
        reservaBloco_.pop_back();
    }
    std::swap(pendentesBloco_.back(), a);
}

void TnDataSetProvider::EsvaziarBloco() {
    for (auto& a : pendentesBloco_)
        reservaBloco_.push_back(std::move(a));
    pendentesBloco_.clear();
}

// The block's rows with the triggers off, a one-row statement each: with no trigger program and a single row
// SQLite keeps no statement journal, and a refused row writes nothing of itself. Answers how many rows were
// written before the first refused one. A multi-row statement would have to compile again after every switch
// of the triggers, which costs more than its rows.
std::size_t TnDataSetProvider::InserirSemGatilhos() {
    EscopoSemGatilhosSQLite semGatilhos(con_);
    std::size_t escritas = 0;
    try {
        for (const auto& a : pendentesBloco_) {
            Inserir(a);
            ++escritas;
        }
    } catch (const EBancoDados& e) {
        if (!RecusaDeRestricao(e.Tipo())) throw;
    }
    return escritas;
}

// False when the database refused the block and nothing of it stays; anything else raises.
bool TnDataSetProvider::InserirBloco() {
    const auto linhas = pendentesBloco_.size();
    const bool cheio = linhas == LinhasPorBloco();
    // A block's text takes as long to prepare as its values squared: the whole block's is kept over the
    // applies of the bulk mode while its columns stay the same.
    if (cheio && textoBlocoMantido_ != TextoInsercao()) blocoMantido_.reset();
    std::unique_ptr<Comando> resto;
    if (!cheio || !blocoMantido_) {
        std::vector<std::string_view> nomes;
        for (const auto& c : colunas_)
            nomes.push_back(c.nome);
        (cheio ? blocoMantido_ : resto) = con_.Preparar(SqlInsertEmBlocos(tabela_, nomes, linhas));
        if (cheio) textoBlocoMantido_ = TextoInsercao();
    }
    Comando* cmd = cheio ? blocoMantido_.get() : resto.get();
    std::size_t n = 0;
    for (const auto& a : pendentesBloco_)
        for (const auto& c : colunas_)
            cmd->Bind(n++, a.novos.at(c.indice));
    const bool desfazSozinho = con_.LinhasEscritas().has_value();
    std::optional<Transacao> bloco;
    if (!desfazSozinho) bloco.emplace(con_);
    try {
        cmd->Executar();
        if (bloco) bloco->Confirmar();
        return true;
    } catch (const EBancoDados& e) {
        if (!RecusaDeRestricao(e.Tipo())) throw;
        // A refused constraint undoes the statement, never SQLite's transaction (and a command run after a
        // transaction the database undid raises).
        if (bloco) bloco->Desfazer();
        return false;
    }
}

ResultadoAplicacao TnDataSetProvider::Aplicar(TnClientDataSet& ds, int maxErros, FaseAplicacao fase,
                                              TransacaoAplicacao propria) {
    if (ds.EmEdicao()) ds.Post();
    ResultadoAplicacao resultado;
    const auto quais = fase == FaseAplicacao::SemExclusoes  ? AlteracoesLidas::SemExclusoes
                       : fase == FaseAplicacao::SoExclusoes ? AlteracoesLidas::SoExclusoes
                                                            : AlteracoesLidas::Todas;
    if (AplicaEmLote(maxErros, propria)) {
        AplicarEmLote(ds, quais, resultado);
        return resultado;
    }
    auto delta = ds.Delta(quais);
    if (delta.empty()) return resultado;
    PrepararColunas(ds);
    if (ConferirAlteracao)
        for (const auto& a : delta)
            ConferirAlteracao(TipoDe(a), a);
    std::optional<Transacao> transacao;
    if (propria == TransacaoAplicacao::Propria || !con_.InTransaction()) transacao.emplace(con_);
    // A row's own savepoint serves only to go on after its failure; when any failure ends the whole apply,
    // the apply's transaction undoes it all. Where the database undoes a failed statement alone, a key
    // broken by the row's first write is tried again without one.
    const bool outraChaveSemSavepoint =
        AoChaveDuplicada && maxErros == 0 && !OnUpdateError && con_.LinhasEscritas().has_value();
    const bool seguePosFalha =
        maxErros != 0 || OnUpdateError || (AoChaveDuplicada && !outraChaveSemSavepoint);
    std::optional<std::int64_t> inicioLinha;
    for (auto& a : delta) {
        bool chaveTrocada = false;
        bool corrigido = false;
        for (;;) {
            try {
                std::optional<Transacao> linha;
                if (seguePosFalha) linha.emplace(con_);
                if (outraChaveSemSavepoint) inicioLinha = con_.LinhasEscritas();
                AplicarLinha(a);
                if (linha) linha->Confirmar();
                resultado.aplicados.push_back(a.bookmark);
                break;
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                ultimoErro_ = fmt::format("{} ({}): {}", tabela_, DescreverChave(a), TraduzirErroBD(e));
                // Without a savepoint, only when the row had written nothing that stays.
                if (!chaveTrocada && (seguePosFalha || con_.LinhasEscritas() == inicioLinha) &&
                    ChaveDuplicadaNaInsercao(a, e)) {
                    chaveTrocada = true;
                    if (OutraChave(ds, a)) continue;
                }
                const auto acao = OnUpdateError ? OnUpdateError(a, e) : AcaoReconciliacao::Levantar;
                if (acao == AcaoReconciliacao::Pular) break;
                if (acao == AcaoReconciliacao::CorrigirETentar && !corrigido) {
                    corrigido = true;
                    a = Reler(ds, a.bookmark);
                    if (ConferirAlteracao) ConferirAlteracao(TipoDe(a), a);
                    continue;
                }
                if (acao == AcaoReconciliacao::Abortar) LevantarParaUsuario(ds, a, e);
                ++resultado.erros;
                if (maxErros >= 0 && resultado.erros > maxErros) LevantarParaUsuario(ds, a, e);
                break;
            }
        }
    }
    if (AfterApplyUpdates) AfterApplyUpdates(ds);
    if (transacao) transacao->Confirmar();
    return resultado;
}

void TnDataSetProvider::MarcarAplicados(TnClientDataSet& ds, const ResultadoAplicacao& resultado) {
    if (resultado.aplicados.empty()) return;
    std::vector<LinhaId> linhas;
    linhas.reserve(resultado.aplicados.size());
    for (const auto& bm : resultado.aplicados)
        linhas.push_back(bm.linha);
    ds.MarcarAplicadas(linhas);
}

int TnDataSetProvider::ApplyUpdates(TnClientDataSet& ds, int maxErros) {
    const auto resultado = Aplicar(ds, maxErros);
    MarcarAplicados(ds, resultado);
    return resultado.erros;
}

void AplicarSemSavepointPorLinha(Conexao& con, const std::vector<TnDataSetProvider*>& providers,
                                 const std::function<void()>& tentar, const std::function<void()>& aplicar) {
    // SQLite has no round trip per savepoint, and one held open over a whole batch grows its statement
    // journal with every page the batch touches.
    if (con.GetDialeto() == Dialeto::SQLite) {
        aplicar();
        return;
    }
    struct Ganchos {
        TnDataSetProvider::ErroAtualizar erro;
        TnDataSetProvider::ChaveDuplicada chave;
    };
    std::vector<Ganchos> guardados;
    for (auto* p : providers)
        guardados.push_back(
            {std::exchange(p->OnUpdateError, nullptr), std::exchange(p->AoChaveDuplicada, nullptr)});
    const auto devolver = [&] {
        for (std::size_t i = 0; i < providers.size(); ++i) {
            providers[i]->OnUpdateError = std::move(guardados[i].erro);
            providers[i]->AoChaveDuplicada = std::move(guardados[i].chave);
        }
    };
    try {
        Transacao lote(con);
        tentar();
        lote.Confirmar();
        devolver();
        return;
    } catch (const EAbort&) {
        devolver();
        throw;
    } catch (const std::exception&) {
        // Undone by the savepoint: the rows go again, each in its own.
    }
    devolver();
    aplicar();
}

} // namespace fw
