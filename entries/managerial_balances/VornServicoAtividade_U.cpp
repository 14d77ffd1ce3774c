/*
 * Splits an entry's amount among activities by the percentages configured for its account or,
 * failing that, for its nearest synthetic ancestor, and maintains the resulting LCTOATIVDIFERENC
 * rows. A cache obtained from the session holds one company's distribution and the rows of the
 * last look-up. GetAtividades only returns that last result, so ProcurarClassif has to run first,
 * as both automatic methods do. Changes to the distribution stay unseen until LimparDados is
 * called or another company is looked up.
 */
#include "entries/managerial_balances/VornServicoAtividade_U.h"

#include "framework/accounting/Classificacao.h"
#include "framework/db/Comando.h"
#include "framework/db/Filtros.h"
#include "framework/db/RotinasSQL.h"
#include "framework/session/Sessao.h"

#include <algorithm>

namespace vorn {
namespace {

// The distribution of one company, and the rows the last look-up found.
class CacheAtividadesServicoAtividade {
public:
    explicit CacheAtividadesServicoAtividade(fw::Sessao& sessao) : sessao_(sessao) {}

    // Clears the last result first, so a failed look-up never leaves another account's rows
    // behind. An entry without a classification finds nothing, even if its account has rows of its
    // own.
    bool Procurar(const TInfoLctoCtb& info) {
        encontradas_.clear();
        if (info.ClassifConta.empty()) return false;
        if (!empresa_ || *empresa_ != info.CodigoEmpresa) Carregar(info.CodigoEmpresa);
        // Rows of the account itself win whatever their TipoConta. Only when there are none does
        // the loop climb, one level per turn, stopping at the first level with rows or when the
        // classification runs out; ancestors count only with TipoConta 1.
        for (const auto& linha : linhas_)
            if (linha.ContaCtb == info.ContaCtb) encontradas_.push_back(linha);
        // Not the account's own: the nearest synthetic ancestor that has one.
        for (auto classif = RetirarUltimoNivel(info.ClassifConta); encontradas_.empty() && !classif.empty();
             classif = RetirarUltimoNivel(classif))
            for (const auto& linha : linhas_)
                if (linha.TipoConta == 1 && linha.ClassifConta == classif) encontradas_.push_back(linha);
        return !encontradas_.empty();
    }

    // The reference shows whatever the latest Procurar or Limpar left, so a caller that needs the
    // rows for longer must copy them.
    const std::vector<DistribuicaoAtividade>& Encontradas() const { return encontradas_; }

    // Resetting empresa_ is what forces the next Procurar to read the database again.
    void Limpar() {
        empresa_.reset();
        linhas_.clear();
        encontradas_.clear();
    }

private:
    static std::string RetirarUltimoNivel(const std::string& classif) {
        return fw::RetirarUltimoNivelClassificacao(classif);
    }

    // Replaces the previous company's rows. A null PERCENTUAL becomes the default Decimal, which
    // the automatic methods skip, and a null DATAFINAL stays empty, meaning no end.
    void Carregar(int empresa) {
        const auto rs = fw::ExecutarSQL(
            sessao_.GetConexao(),
            "select distinct P.CONTACTB, P.TIPOCONTA, P.CLASSIFCONTA, PL.CODIGOATIVDIF, PL.PERCENTUAL, "
            "A.DATAINICIAL, A.DATAFINAL from ATIVDIFERENCPLESPECRATEIO PL "
            "join ATIVDIFERENC A on A.CODIGOEMPRESA = PL.CODIGOEMPRESA and A.CODIGOATIVDIF = "
            "PL.CODIGOATIVDIF "
            "join PLANOESPEC P on P.CODIGOEMPRESA = PL.CODIGOEMPRESA and P.CONTACTB = PL.CONTACTB "
            "where PL.CODIGOEMPRESA = :pCodigoEmpresa order by P.CLASSIFCONTA, PL.CODIGOATIVDIF",
            {empresa});
        linhas_.clear();
        for (const auto& r : rs->Linhas())
            linhas_.push_back(
                {.ContaCtb = r[0].AsInt64(),
                 .TipoConta = r[1].IsNull() ? 0 : r[1].AsInt(),
                 .ClassifConta = r[2].IsNull() ? std::string() : r[2].AsString(),
                 .CodigoAtivDif = r[3].AsInt64(),
                 .Percentual = r[4].IsNull() ? fw::Decimal() : r[4].AsDecimal(),
                 .DataInicial = r[5].IsNull() ? fw::Data() : r[5].AsData(),
                 .DataFinal = r[6].IsNull() ? std::nullopt : std::optional<fw::Data>(r[6].AsData())});
        empresa_ = empresa;
    }

    fw::Sessao& sessao_;
    std::optional<int> empresa_;
    std::vector<DistribuicaoAtividade> linhas_;
    std::vector<DistribuicaoAtividade> encontradas_;
};

CacheAtividadesServicoAtividade& Cache(fw::Sessao& sessao) {
    return sessao.Servico<CacheAtividadesServicoAtividade>();
}

} // namespace

// Both ends are inclusive: a distribution ending on 31 January still applies on that day.
bool DistribuicaoAtividade::VigenteEm(fw::Data data) const {
    return DataInicial <= data && (!DataFinal || *DataFinal >= data);
}

bool TServicoAtividade::ProcurarClassif(fw::Sessao& sessao, const TInfoLctoCtb& info) {
    return Cache(sessao).Procurar(info);
}

// Returns a copy, so a loop over it is not disturbed by a later look-up.
std::vector<DistribuicaoAtividade> TServicoAtividade::GetAtividades(fw::Sessao& sessao) {
    return Cache(sessao).Encontradas();
}

// The rows carry the entry's own account, even when the percentages were inherited from an
// ancestor. An entry of 200.00 with a share of 12.5 percent gives 25.00.
void TServicoAtividade::GerarLancamentosAutomaticos(fw::Sessao& sessao, const TInfoLctoCtb& info) {
    if (!ProcurarClassif(sessao, info)) return;
    auto& con = sessao.GetConexao();
    fw::Transacao transacao(con);
    // Prepared once and bound again for each activity; the values in BindTodos must follow the
    // order of the placeholders.
    auto insert = con.Preparar(
        "insert into LCTOATIVDIFERENC (CODIGOEMPRESA, CHAVELCTOCTB, CONTACTB, CODIGOATIVDIF, NATURLCTOCTB, "
        "DATALCTOCTB, VALORLCTOATIV, ORIGEMDADO) values (:pCodigoEmpresa, :pChaveLctoCtb, :pContaCtb, "
        ":pCodigoAtivDif, :pNatureza, :pData, :pValor, 1)");
    for (const auto& linha : GetAtividades(sessao)) {
        if (linha.Percentual <= fw::Decimal() || !linha.VigenteEm(info.DataLctoCtb)) continue;
        insert->BindTodos({info.CodigoEmpresa, info.ChaveLctoCtb, info.ContaCtb, linha.CodigoAtivDif,
                           info.NaturezaLctoCtb, info.DataLctoCtb,
                           fw::RoundValor(fw::Dividir(info.ValorLcto * linha.Percentual, 100), 2)});
        insert->Executar();
    }
}

// Limits the delete to activities the look-up gives now with a positive percentage. Validity dates
// are not tested, so a row goes even if its distribution does not cover the entry's date.
void TServicoAtividade::ExcluirLancamentosAutomaticos(fw::Sessao& sessao, const TInfoLctoCtb& info) {
    if (!ProcurarClassif(sessao, info)) return;
    std::vector<fw::Variant> atividades;
    for (const auto& linha : GetAtividades(sessao))
        if (linha.Percentual > fw::Decimal()) atividades.emplace_back(linha.CodigoAtivDif);
    if (atividades.empty()) return;
    fw::ExecutarSQLDireto(sessao.GetConexao(),
                          "delete from LCTOATIVDIFERENC where CODIGOEMPRESA = :pCodigoEmpresa and "
                          "CHAVELCTOCTB = :pChaveLctoCtb and NATURLCTOCTB = :pNatureza and " +
                              fw::CriarFiltroIn("CODIGOATIVDIF", atividades, fw::TipoCampo::Integer),
                          {info.CodigoEmpresa, info.ChaveLctoCtb, info.NaturezaLctoCtb});
}

// Removes the rows of every activity on this side of the entry, without consulting the
// distribution.
void TServicoAtividade::ExcluirLancamentos(fw::Sessao& sessao, const TInfoLctoCtb& info) {
    fw::ExecutarSQLDireto(sessao.GetConexao(),
                          "delete from LCTOATIVDIFERENC where CODIGOEMPRESA = :pCodigoEmpresa and "
                          "CHAVELCTOCTB = :pChaveLctoCtb and NATURLCTOCTB = :pNatureza",
                          {info.CodigoEmpresa, info.ChaveLctoCtb, info.NaturezaLctoCtb});
}

// NATURLCTOCTB is not in the condition, so the debit and credit rows of the entry move to the new
// date together.
void TServicoAtividade::AlterarDataLcto(fw::Sessao& sessao, const TInfoLctoCtb& info) {
    fw::ExecutarSQLDireto(sessao.GetConexao(),
                          "update LCTOATIVDIFERENC set DATALCTOCTB = :pData where CODIGOEMPRESA = "
                          ":pCodigoEmpresa and CHAVELCTOCTB = :pChaveLctoCtb",
                          {info.DataLctoCtb, info.CodigoEmpresa, info.ChaveLctoCtb});
}

// To be called after the distribution changes, or the session goes on using the percentages it
// loaded.
void TServicoAtividade::LimparDados(fw::Sessao& sessao) {
    Cache(sessao).Limpar();
}

} // namespace vorn
