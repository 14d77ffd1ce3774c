#pragma once
// The fiscal-year periods of each company (STATUSEXERCSOCIALCTB) and their situations: 1 open for posting,
// 2 zeroing (closing of the result accounts), 3 closed, 4 reworked. A company has at most one open period;
// an open period has no end date and holds every date from its start on. Periods are read per session and
// per company and kept until Clear, or until another session changes them through this controller.

#include "framework/base/Data.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace fw {

class Sessao;

enum class SituacaoExercicio { Aberto = 1, Zeramento = 2, Fechado = 3, Reelaborado = 4 };

struct PeriodoExercicio {
    Data inicio;
    std::optional<Data> fim;
    int situacao = 0;

    bool Contem(Data data) const { return inicio <= data && (!fim || data <= *fim); }
};

class TControleExercicioSocialCtb {
public:
    explicit TControleExercicioSocialCtb(Sessao& sessao) : sessao_(sessao) {}

    void SetCodigoEmpresa(int empresa) { empresa_ = empresa; }
    int GetCodigoEmpresa() const { return empresa_; }
    // The reference date of GetSituacaoExercicio() and ExistePeriodoEmAberto().
    void SetData(Data data) { data_ = data; }
    Data GetData() const { return data_; }

    // The situation of the period holding the date; 0 when no period does.
    int GetSituacaoExercicio(Data data);
    int GetSituacaoExercicio() { return GetSituacaoExercicio(data_); }
    // The period holding the date, when there is one (the latest start wins).
    std::optional<PeriodoExercicio> PeriodoDaData(Data data);
    // The company has an open period other than the one starting at the reference date.
    bool ExistePeriodoEmAberto();

    // Opens a period from the date. Nothing happens when the open period already starts there; another
    // open period, or a period of another situation starting there, raises ENError.
    void CriarPeriodoEmAberto(Data data, std::int64_t usuario);
    // The closing at the date: the open period holding it ends there and goes to zeroing, and a new open
    // period starts the next day. Nothing happens when the period is already in zeroing; a closed or
    // reworked period, or no period, raises ENError.
    void AlterarPeriodoParaZeramento(Data data, std::int64_t usuario);
    // Undoes AlterarPeriodoParaZeramento: the zeroing period holding the date is open again, without end,
    // and the open period that followed it is removed. Nothing happens for an open period or none; a closed
    // or reworked period, or a later period that is no longer open, raises ENError.
    void CancelarZeramentoPeriodo(Data data, std::int64_t usuario);

    // Forgets every company's periods.
    void Clear() { empresas_.clear(); }

    // Tells every session that the company's periods changed.
    static void NotificarAlteracao(int empresa);

private:
    struct Empresa {
        std::uint64_t versao = 0;
        std::vector<PeriodoExercicio> periodos; // by start
    };

    const std::vector<PeriodoExercicio>& Periodos();
    void Gravar(const PeriodoExercicio& periodo, std::int64_t usuario, bool novo);
    void Excluir(Data inicio);
    void Alterado();

    Sessao& sessao_;
    int empresa_ = 0;
    Data data_;
    std::map<int, Empresa> empresas_;
};

// The current session's fiscal-year controller.
TControleExercicioSocialCtb& ControleExercicioSocialCtb();

} // namespace fw
