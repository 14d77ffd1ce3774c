/*
 * Makes journal entries out of bank statement lines. For a line with a value, one of three rules,
 * picked by the variant, proposes the debit and credit accounts, the history code and the text;
 * the proposal is posted to the module's dataset. The dataset is saved once after the last line,
 * and the keys it gives back are then used to reconcile the lines or to mark them with their
 * entry. Saving and linking share one transaction. The settings the rules read are cached by
 * company or by key, and a run starts by emptying these caches.
 */
#include "reconciliation/statement_engine/ConciliacaoExtratoGerarLctoContabil.h"

#include "entries/journal/ChaveLctoCtb.h"
#include "entries/journal/ModuloLctoParaLancar.h"
#include "framework/accounting/ControleTransacao.h"
#include "framework/accounting/TnUtilSPEDContabil.h"
#include "framework/base/Erros.h"
#include "framework/base/InscricaoFederal.h"
#include "framework/base/Log.h"
#include "framework/base/Texto.h"
#include "framework/data/TnClientDataSet.h"
#include "framework/data/TnField.h"
#include "framework/db/Conexao.h"
#include "framework/db/ErroBanco.h"
#include "framework/db/EstatisticasPlanejador.h"
#include "framework/db/RowSet.h"
#include "framework/dm/Instancias.h"
#include "framework/dm/TnDMClientDataSet.h"
#include "framework/messages/ControleMensagem.h"
#include "framework/session/AcessoEmpresas.h"
#include "framework/session/Sessao.h"
#include "reconciliation/open_finance_cards/VornOpenFinanceApiSQL_U.h"
#include "reconciliation/statement_engine/ContasFornecedorExtrato.h"
#include "reconciliation/statement_engine/FuncoesConciliacaoBancaria.h"
#include "reconciliation/statement_engine/ServicoConciliacaoExtrato.h"

#include <fmt/format.h>

#include <set>

namespace vorn {
namespace {

using FuncoesGerarLcto = TVornConciliacaoBancariaFuncoes;

constexpr const char* kTagGerarLctoContabil = "ConciliacaoBancaria";
constexpr const char* kErroGravarLctosGerarLcto =
    "Foram encontrados problemas ao gravar os lançamentos contábeis.";
constexpr const char* kTituloCartaoGerarLcto = "Arquivo Open Finance Cartão Crédito";
constexpr const char* kCrieContaFornecedorGerarLcto =
    "Crie a conta contábil correspondente ao fornecedor com inscrição federal {} para que o lançamento "
    "contábil possa ser gerado corretamente.";

std::string TextoGerarLcto(const fw::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

// Only a blank text becomes null; any other is stored as it came, outer spaces included.
fw::Variant TextoOuNuloGerarLcto(const std::string& t) {
    return fw::Trim(t).empty() ? fw::Variant() : fw::Variant(t);
}

// The statement's account on the side the money moves it, the counterpart on the other.
PropostaLctoExtrato LadosGerarLcto(const TRecLctoExtrato& l, std::int64_t contaCpart) {
    PropostaLctoExtrato p;
    // The sign picks the side: 150,00 on account 10 with counterpart 55 debits 10 and credits 55,
    // while -150,00 credits 10 and debits 55. A counterpart of 0 stands for none found, and
    // PostarLcto writes it as null.
    if (l.Valor.Sign() >= 0) {
        p.contaDeb = l.ContaCtb;
        p.contaCred = contaCpart;
    } else {
        p.contaCred = l.ContaCtb;
        p.contaDeb = contaCpart;
    }
    return p;
}

} // namespace

// The value keeps its sign, since the debit and credit sides are chosen by it later. The
// description comes from the caller and not from the line, so it may differ from the stored one.
TRecLctoExtrato RecLctoExtratoDe(const LinhaExtratoConferencia& linha, std::string descricao) {
    return {.CodigoEmpresa = linha.chave.empresa,
            .CodigoEstab = linha.chave.estab,
            .Valor = linha.valor,
            .Documento = linha.documento,
            .Identificador = linha.identificador,
            .DescricaoBancaria = std::move(descricao),
            .ContaCtb = linha.chave.conta,
            .DataLctoBanc = linha.chave.data,
            .SeqLctoBanc = linha.chave.sequencia,
            .ccInscrFederal = linha.inscrFederal,
            .inTipoInvestimento = linha.tipoInvestimento,
            .inTipoMovInvestimento = linha.tipoMovInvestimento};
}

ConciliacaoExtratoGerarLctoContabil::ConciliacaoExtratoGerarLctoContabil(
    fw::Sessao& sessao, const VarianteConciliacaoExtrato& variante)
    : sessao_(sessao), variante_(variante) {}

const std::vector<ConciliacaoExtratoGerarLctoContabil::RelacaoGeracao>&
ConciliacaoExtratoGerarLctoContabil::Relacoes(int empresa) {
    // Read once per company in a run. A company without relations keeps its empty list, so its
    // other lines do not query again.
    if (const auto achado = relacoes_.find(empresa); achado != relacoes_.end()) return achado->second;
    auto& relacoes = relacoes_[empresa];
    // Only relations whose counterpart is in the chart; a blank description sorts first on every database.
    const auto rs = sessao_.GetConexao().ExecuteQuery(
        "select R.CONTACTB, R.DESCRICAOBANCARIA, R.AVALIARDESCR, R.CODIGOHISTCTB, R.CONTACTBCPART, "
        "R.DIGEXIBEINFO from RELACAOEXTRATOLCTO R join PLANOESPEC P on P.CODIGOEMPRESA = R.CODIGOEMPRESA and "
        "P.CONTACTB = R.CONTACTBCPART where R.CODIGOEMPRESA = :empresa order by R.CONTACTB, "
        "coalesce(R.DESCRICAOBANCARIA, '')",
        {fw::Variant(empresa)});
    // The description gets the same treatment as the line's in ProporPorRelacao, so both are
    // compared in one form. A null AVALIARDESCR becomes 0, which neither matching mode accepts, so
    // such a relation is never chosen.
    for (const auto& l : rs->Linhas())
        relacoes.push_back(
            {.conta = l[0].AsInt64(),
             .descricao = FuncoesGerarLcto::TratarDescricaoRelacaoExtratoLcto(TextoGerarLcto(l[1])),
             .avaliar = l[2].IsNull() ? 0 : l[2].AsInt(),
             .historico = l[3].IsNull() ? 0 : l[3].AsInt(),
             .contaCpart = l[4].AsInt64(),
             .digExibeInfo = TextoGerarLcto(l[5])});
    return relacoes;
}

std::optional<PropostaLctoExtrato>
ConciliacaoExtratoGerarLctoContabil::ProporPorRelacao(const TRecLctoExtrato& linha) {
    const auto descricao = FuncoesGerarLcto::TratarDescricaoRelacaoExtratoLcto(linha.DescricaoBancaria);
    const RelacaoGeracao* achada = nullptr;
    // The first relation that fits wins, so the query's order decides. With 'PIX' and 'PIX
    // ENVIADO' both in mode 2 on one account, and texts the treatment leaves unchanged, a line
    // 'PIX ENVIADO 123' takes 'PIX', which sorts first.
    for (const auto& r : Relacoes(linha.CodigoEmpresa)) {
        if (r.conta != linha.ContaCtb) continue;
        // 1: the whole description; 2: contained in it, a blank one in every description of the account.
        if ((r.avaliar == 1 && r.descricao == descricao) ||
            (r.avaliar == 2 && (r.descricao.empty() || descricao.find(r.descricao) != std::string::npos))) {
            achada = &r;
            break;
        }
    }
    // When a relation is not required, an unmatched line still gets a proposal: the statement's
    // account on its side, no counterpart and the line's description as text.
    if (!achada && validarRelacionamento_) return std::nullopt;
    auto p = LadosGerarLcto(linha, achada ? achada->contaCpart : 0);
    p.complHist = linha.DescricaoBancaria;
    if (achada) {
        p.codigoHistCtb = achada->historico;
        // DIGEXIBEINFO is searched for digits, not read as a number: '1' adds the document and '2'
        // the identifier. Both '12' and '21' add the two, document first.
        if (achada->digExibeInfo.find('1') != std::string::npos)
            p.complHist += FuncoesGerarLcto::VerificarValorCampo(fw::Trim(linha.Documento));
        if (achada->digExibeInfo.find('2') != std::string::npos)
            p.complHist += FuncoesGerarLcto::VerificarValorCampo(fw::Trim(linha.Identificador));
    }
    return p;
}

std::optional<PropostaLctoExtrato>
ConciliacaoExtratoGerarLctoContabil::ProporPorFornecedor(const TRecLctoExtrato& linha) {
    const int empresa = linha.CodigoEmpresa;
    // The company's entry is created before the accounts are loaded into it, so a company with no
    // supplier accounts is also read only once per run.
    if (!fornecedores_.contains(empresa)) {
        auto& porInscricao = fornecedores_[empresa];
        for (const auto& [inscricao, conta] : CarregarContasFornecedorExtrato(sessao_.GetConexao(), empresa))
            porInscricao.emplace(inscricao, conta.conta);
    }
    const auto inscricao = InscricaoComparavelExtrato(linha.ccInscrFederal);
    const auto& porInscricao = fornecedores_[empresa];
    // A registration with no comparable form skips the lookup and counts as not found, so it can
    // never meet an account by an empty key.
    const auto achada = inscricao.empty() ? porInscricao.end() : porInscricao.find(inscricao);
    if (achada != porInscricao.end()) {
        auto p = LadosGerarLcto(linha, achada->second);
        p.complHist = linha.DescricaoBancaria;
        return p;
    }
    // The user is told to create the supplier's account only when the line has both a registration
    // and a document. The message does not stop the line, which goes on to the relation rule
    // below.
    if (!fw::Trim(linha.ccInscrFederal).empty() && !fw::Trim(linha.Documento).empty()) {
        auto& m = sessao_.ControleMensagem();
        // The title node is added once, on the first such line; later messages of the run find it
        // and are filed under the same title.
        if (!m.AcharNo(kTituloCartaoGerarLcto))
            m.AddInformacao(kTituloCartaoGerarLcto, {}, kTituloCartaoGerarLcto);
        m.AddInformacao(fmt::format(fmt::runtime(kCrieContaFornecedorGerarLcto),
                                    inscricao.empty() ? std::string() : inscricao),
                        kTituloCartaoGerarLcto);
    }
    return ProporPorRelacao(linha);
}

std::optional<PropostaLctoExtrato>
ConciliacaoExtratoGerarLctoContabil::ProporPorInvestimento(const TRecLctoExtrato& linha) {
    const auto chave = std::tuple{linha.CodigoEmpresa, linha.ContaCtb, linha.inTipoInvestimento,
                                  linha.inTipoMovInvestimento};
    auto achada = investimentos_.find(chave);
    // A combination without configuration is cached too, as an empty optional, so many lines of
    // one unconfigured kind cost a single query.
    if (achada == investimentos_.end()) {
        const auto rs = sessao_.GetConexao().ExecuteQuery(
            TVornOpenFinanceApiSQL::GetSQLDadosContaCTBInvestimento() + " order by I.CONTACTBCPART",
            {fw::Variant(linha.CodigoEmpresa), fw::Variant(linha.inTipoInvestimento),
             fw::Variant(linha.inTipoMovInvestimento), fw::Variant(static_cast<long long>(linha.ContaCtb))});
        std::optional<ConfigInvestimentoGeracao> config;
        // Only the first row counts, hence the order by counterpart account. The columns are read
        // by position (3 history, 4 complement, 5 counterpart), so a change to that query's select
        // list must be carried over here.
        if (rs->RecordCount() > 0)
            config = ConfigInvestimentoGeracao{
                .historico = rs->Valor(0, 3).IsNull() ? 0 : rs->Valor(0, 3).AsInt(),
                .complemento = TextoGerarLcto(rs->Valor(0, 4)),
                .contaCpart = rs->Valor(0, 5).IsNull() ? 0 : rs->Valor(0, 5).AsInt64()};
        achada = investimentos_.emplace(chave, config).first;
    }
    const auto& config = achada->second;
    if (!config && validarRelacionamento_) return std::nullopt;
    auto p = LadosGerarLcto(linha, config ? config->contaCpart : 0);
    p.complHist = linha.DescricaoBancaria;
    if (config) {
        p.codigoHistCtb = config->historico;
        // Appended as it stands: the configuration carries its own separator.
        if (!fw::Trim(config->complemento).empty()) p.complHist += config->complemento;
    }
    return p;
}

std::optional<PropostaLctoExtrato> ConciliacaoExtratoGerarLctoContabil::Propor(const TRecLctoExtrato& linha) {
    // The investment rule is tested first, so it wins for a variant that has both flags set; the
    // supplier rule falls back on the relations by itself, the investment rule does not.
    if (variante_.porTipoInvestimento) return ProporPorInvestimento(linha);
    if (variante_.contrapartidaPorFornecedor) return ProporPorFornecedor(linha);
    return ProporPorRelacao(linha);
}

std::int64_t ConciliacaoExtratoGerarLctoContabil::PostarLcto(fw::TnDMClientDataSet& modulo,
                                                             const TRecLctoExtrato& linha,
                                                             const PropostaLctoExtrato& proposta) {
    auto& con = sessao_.GetConexao();
    auto& ds = modulo.CDS();
    // This key identifies the row in the dataset until the save, which may replace it; callers
    // must not treat the returned key as final before Gravar.
    const auto chave = ProximaChaveLctoCtb(con, linha.CodigoEmpresa);
    auto& sped = fw::ControleSPEDContabil(sessao_);
    // Company and date are set before GetEhOpSPEDCtb is asked, because the control is set anew for
    // each line; its answer decides whether the entry gets a transaction number.
    sped.SetCodigoEmpresa(linha.CodigoEmpresa);
    sped.SetDataFinal(linha.DataLctoBanc);
    const bool comTransacao = sped.GetEhOpSPEDCtb();
    ds.Append();
    try {
        const auto definir = [&ds](const char* campo, const fw::Variant& v) {
            ds.FieldByName(campo).SetValue(v);
        };
        const auto conta = [](std::int64_t c) {
            return c != 0 ? fw::Variant(static_cast<long long>(c)) : fw::Variant();
        };
        definir("CODIGOEMPRESA", fw::Variant(linha.CodigoEmpresa));
        definir("CHAVELCTOCTB", fw::Variant(static_cast<long long>(chave)));
        definir("CODIGOESTAB", fw::Variant(linha.CodigoEstab));
        // The amount goes without sign, as the two accounts already carry the direction: -150,00
        // is stored as 150,00 with the statement's account on the credit side.
        definir("VALORLCTOCTB", fw::Variant(linha.Valor.Abs()));
        definir("DATALCTOCTB", fw::Variant(linha.DataLctoBanc));
        definir("TIPOLANCAMENTO", fw::Variant("LN"));
        definir("CODIGOORIGLCTOCTB", fw::Variant("IP"));
        definir("NUMERODCTO", TextoOuNuloGerarLcto(linha.Documento));
        definir("CODIGOHISTCTB", fw::Variant(proposta.codigoHistCtb));
        definir("COMPLHIST", TextoOuNuloGerarLcto(proposta.complHist));
        definir("CONTACTBDEB", conta(proposta.contaDeb));
        definir("CONTACTBCRED", conta(proposta.contaCred));
        if (comTransacao)
            definir("TRANSCTB",
                    fw::Variant(static_cast<long long>(fw::PegarProximaTransacao(con, linha.CodigoEmpresa))));
        ds.Post();
    } catch (...) {
        // A failed field or Post can leave the appended row in edit; it is dropped before the
        // error goes on, so no half-filled row stays in the dataset.
        if (ds.EmEdicao()) ds.Cancel();
        throw;
    }
    return chave;
}

void ConciliacaoExtratoGerarLctoContabil::Conciliar(const std::vector<LctoGeradoExtrato>& gerados) {
    std::vector<ParConciliacaoExtrato> pares;
    pares.reserve(gerados.size());
    // The entry is paired by the key held in the list, so this must run after Executar has put in
    // the keys changed by the save.
    for (const auto& g : gerados)
        pares.push_back({.linha = g.linha.Chave(), .lcto = {g.linha.CodigoEmpresa, g.chave}});
    ServicoConciliacaoExtrato(sessao_, variante_.tipo).ConciliarPares(pares, true);
}

void ConciliacaoExtratoGerarLctoContabil::GuardarChaveNasLinhas(
    const std::vector<LctoGeradoExtrato>& gerados) {
    // The line stays open, but names the entry made from it, so that a later run does not make another.
    const auto comando = sessao_.GetConexao().Preparar(fmt::format(
        "update {} set CHAVELCTOCTB = :chave where CODIGOEMPRESA = :empresa and CODIGOESTAB = :estab and "
        "CONTACTB = :conta and {} = :data and {} = :seq",
        variante_.tabelaLinha, variante_.colunaData, variante_.colunaSequencia));
    for (const auto& g : gerados) {
        const auto c = g.linha.Chave();
        comando->BindTodos({fw::Variant(static_cast<long long>(g.chave)), fw::Variant(c.empresa),
                            fw::Variant(c.estab), fw::Variant(static_cast<long long>(c.conta)),
                            fw::Variant(c.data), fw::Variant(static_cast<long long>(c.sequencia))});
        comando->Executar();
    }
}

ConciliacaoExtratoGerarLctoContabil& ConciliacaoExtratoGerarLctoContabil::Executar() {
    semValor_ = 0;
    if (!linhas_ || linhas_->empty()) return *this;
    // Each company is checked once, however many lines it has, and before the transaction opens,
    // so a refused company stops the whole run with nothing posted.
    std::set<int> empresas;
    for (const auto& l : *linhas_)
        empresas.insert(l.CodigoEmpresa);
    for (const int e : empresas)
        fw::ExigirEmpresas(sessao_, {{e, e}});
    // Relations, supplier accounts and investment settings changed since the previous run are thus
    // seen, while within a run the lines share one reading.
    relacoes_.clear();
    fornecedores_.clear();
    investimentos_.clear();
    auto& con = sessao_.GetConexao();
    std::vector<LctoGeradoExtrato> gerados;
    try {
        fw::Transacao transacao(con);
        {
            ModuloLctoConciliacaoBancaria modulo(sessao_, kTagGerarLctoContabil);
            for (const auto& linha : *linhas_) {
                // A line of zero is counted and passed over. A line for which Propor gives none is
                // also left without an entry, but is not counted here.
                if (linha.Valor.IsZero()) {
                    ++semValor_;
                    continue;
                }
                if (const auto proposta = Propor(linha))
                    gerados.push_back({PostarLcto(modulo.Modulo(), linha, *proposta), linha});
            }
            // The save may number entries anew and returns old key to new key. An entry posted as
            // 501 and saved as 507 must be 507 in the list before the lines are linked; a key not
            // in the map stays as it was.
            const auto trocadas = modulo.Gravar();
            for (auto& g : gerados)
                if (const auto t = trocadas.find({g.linha.CodigoEmpresa, g.chave}); t != trocadas.end())
                    g.chave = t->second;
        }
        // Each entry's flag is then set by its key: planned on a count taken before these entries, the
        // key's index could lose to one on the company alone.
        fw::EstatisticasPlanejador(con, "LCTOCTB").Escritas(static_cast<std::int64_t>(gerados.size()));
        // Either way the line ends up tied to its entry inside the same transaction as the save,
        // so entries are not committed without their link.
        if (conciliarLcto_)
            Conciliar(gerados);
        else
            GuardarChaveNasLinhas(gerados);
        transacao.Confirmar();
    } catch (const fw::EBancoDados& e) {
        fw::Log::Erro("Geração de lançamentos recusada pelo banco de dados: {}", e.what());
        throw fw::ENError(fmt::format("{} {}", kErroGravarLctosGerarLcto, fw::TextoErroBDParaUsuario(e)));
    }
    // Handed over only after the commit, so the entries of a failed run are not reported as made.
    gerados_ = std::move(gerados);
    return *this;
}

} // namespace vorn
