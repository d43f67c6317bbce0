#include "detect/toeplitz_solve.h"

#include <algorithm>
#include <utility>

namespace detect {

namespace {

// Durbin's recursion, one order after another: a the filter reached at order m - 1, sum the sum
// that gives the reflection of order m, r[m] + the sum of a[i] r[m - i] for i from 1 up. Each
// order's sum is gathered while the coefficients it needs are made, so that their update costs no
// time beside the sum's chain of additions.
struct Recursion {
    explicit Recursion(const std::vector<double>& autocorrelation)
        : r(autocorrelation.data()),
          order(autocorrelation.size() - 1),
          a(order + 1, 0.0),
          next(order + 1, 0.0),
          error(r[0]),
          sum(order >= 1 ? r[1] : 0.0) {
        a[0] = 1;
        next[0] = 1;
    }
    bool Going() const { return m <= order && error > 0; }
    // Takes the coefficients made with reflection k, and the sum of the next order.
    void Finish(double k, double nextSum) {
        next[m] = k;
        if (m < order) {
            nextSum += k * r[1];
        }
        a.swap(next);
        error *= 1 - k * k;
        sum = nextSum;
        ++m;
    }

    const double* r;
    size_t order;
    std::vector<double> a;
    std::vector<double> next;
    double error;
    double sum;
    size_t m = 1;
};

void Step(Recursion& x) {
    const size_t m = x.m;
    const double k = -x.sum / x.error;
    const bool more = m < x.order;
    const double* r = x.r;
    const double* a = x.a.data();
    double* next = x.next.data();
    double sum = more ? r[m + 1] : 0.0;
    for (size_t i = 1; i < m; ++i) {
        next[i] = a[i] + k * a[m - i];
        if (more) {
            sum += next[i] * r[m + 1 - i];
        }
    }
    x.Finish(k, sum);
}

// Two recursions of one order side by side, their values interleaved (lane l of index i at
// 2 i + l), so that each step takes both lanes in one vector operation, each lane's arithmetic as
// its own recursion's.
struct PairedRecursion {
    PairedRecursion(const std::vector<double>& r, const std::vector<double>& s)
        : order(r.size() - 1), r2(2 * (order + 1)), a(2 * (order + 1), 0.0), next(a) {
        for (size_t i = 0; i <= order; ++i) {
            r2[2 * i] = r[i];
            r2[2 * i + 1] = s[i];
        }
        a[0] = a[1] = next[0] = next[1] = 1;
        error[0] = r[0];
        error[1] = s[0];
        sum[0] = order >= 1 ? r[1] : 0.0;
        sum[1] = order >= 1 ? s[1] : 0.0;
    }
    bool Going() const { return m <= order && error[0] > 0 && error[1] > 0; }
    void Step() {
        const double k0 = -sum[0] / error[0];
        const double k1 = -sum[1] / error[1];
        const bool more = m < order;
        double s0 = more ? r2[2 * (m + 1)] : 0.0;
        double s1 = more ? r2[2 * (m + 1) + 1] : 0.0;
        const double* r = r2.data();
        const double* from = a.data();
        double* to = next.data();
        if (more) {
            for (size_t i = 1; i < m; ++i) {
                const double n0 = from[2 * i] + k0 * from[2 * (m - i)];
                const double n1 = from[2 * i + 1] + k1 * from[2 * (m - i) + 1];
                to[2 * i] = n0;
                to[2 * i + 1] = n1;
                s0 += n0 * r[2 * (m + 1 - i)];
                s1 += n1 * r[2 * (m + 1 - i) + 1];
            }
            s0 += k0 * r[2];
            s1 += k1 * r[3];
        } else {
            for (size_t i = 1; i < m; ++i) {
                to[2 * i] = from[2 * i] + k0 * from[2 * (m - i)];
                to[2 * i + 1] = from[2 * i + 1] + k1 * from[2 * (m - i) + 1];
            }
        }
        to[2 * m] = k0;
        to[2 * m + 1] = k1;
        a.swap(next);
        error[0] *= 1 - k0 * k0;
        error[1] *= 1 - k1 * k1;
        sum[0] = s0;
        sum[1] = s1;
        ++m;
    }
    // Lane l as a recursion of its own, at the order reached.
    Recursion Lane(const std::vector<double>& r, int l) const {
        Recursion x(r);
        for (size_t i = 0; i <= order; ++i) {
            x.a[i] = a[2 * i + static_cast<size_t>(l)];
            x.next[i] = next[2 * i + static_cast<size_t>(l)];
        }
        x.error = error[l];
        x.sum = sum[l];
        x.m = m;
        return x;
    }

    size_t order;
    std::vector<double> r2;
    std::vector<double> a;
    std::vector<double> next;
    double error[2];
    double sum[2];
    size_t m = 1;
};

}  // namespace

std::vector<double> DurbinFilter(const std::vector<double>& r) {
    Recursion x(r);
    while (x.Going()) {
        Step(x);
    }
    return std::move(x.a);
}

std::pair<std::vector<double>, std::vector<double>> DurbinFilters(const std::vector<double>& r,
                                                                  const std::vector<double>& s) {
    if (r.size() != s.size()) {
        return {DurbinFilter(r), DurbinFilter(s)};
    }
    PairedRecursion both(r, s);
    while (both.Going()) {
        both.Step();
    }
    // Where one lane's recursion has ended, the other goes on alone.
    Recursion x = both.Lane(r, 0);
    Recursion y = both.Lane(s, 1);
    while (x.Going()) {
        Step(x);
    }
    while (y.Going()) {
        Step(y);
    }
    return {std::move(x.a), std::move(y.a)};
}

std::vector<double> SolveToeplitz(const std::vector<double>& t, const std::vector<double>& y) {
    // Golub and Van Loan's Levinson recursion on T / t[0]: x solves the leading k by k system,
    // z the Yule-Walker system of the same size, whose products with the band are the only sums.
    const size_t n = y.size();
    const size_t band = t.size() - 1;
    std::vector<double> r(band + 1);
    for (size_t i = 0; i <= band; ++i) {
        r[i] = t[i] / t[0];
    }
    std::vector<double> x(n, 0.0);
    if (n == 0) {
        return x;
    }
    x[0] = y[0] / t[0];
    const double first = band >= 1 ? r[1] : 0.0;
    std::vector<double> z(n, 0.0);
    z[0] = -first;
    double alpha = -first;
    double beta = 1;
    for (size_t k = 1; k < n; ++k) {
        beta *= 1 - alpha * alpha;
        const size_t reach = std::min(k, band);
        double dot = 0;
        for (size_t i = 1; i <= reach; ++i) {
            dot += r[i] * x[k - i];
        }
        const double mu = (y[k] / t[0] - dot) / beta;
        for (size_t i = 0; i < k; ++i) {
            x[i] += mu * z[k - 1 - i];
        }
        x[k] = mu;
        if (k + 1 == n) {
            break;
        }
        double dz = 0;
        for (size_t i = 1; i <= reach; ++i) {
            dz += r[i] * z[k - i];
        }
        alpha = (-(k + 1 <= band ? r[k + 1] : 0.0) - dz) / beta;
        // z[i] and z[k - 1 - i] take each other's old values.
        for (size_t i = 0; 2 * i + 1 <= k; ++i) {
            const size_t j = k - 1 - i;
            const double low = z[i];
            const double high = z[j];
            z[i] = low + alpha * high;
            if (i != j) {
                z[j] = high + alpha * low;
            }
        }
        z[k] = alpha;
    }
    return x;
}

std::vector<double> BandRightHandSides(const std::vector<double>& t, const double* samples,
                                       size_t firstBad, size_t count) {
    const size_t order = t.size() - 1;
    const size_t end = firstBad + count;
    std::vector<double> rhs(count);
    // Four rows are summed side by side over the samples they share.
    constexpr size_t kRows = 4;
    size_t i = 0;
    for (; i + kRows <= count; i += kRows) {
        double sums[kRows] = {};
        size_t starts[kRows];
        size_t ends[kRows];
        for (size_t l = 0; l < kRows; ++l) {
            const size_t u = firstBad + i + l;
            starts[l] = u - std::min(u, order);
            ends[l] = u + order + 1;
        }
        const size_t u0 = firstBad + i;
        const size_t leftShared = std::min(starts[kRows - 1], firstBad);
        for (size_t l = 0; l < kRows; ++l) {
            for (size_t n = starts[l]; n < leftShared; ++n) {
                sums[l] += t[u0 + l - n] * samples[n];
            }
        }
        for (size_t n = leftShared; n < firstBad; ++n) {
            for (size_t l = 0; l < kRows; ++l) {
                sums[l] += t[u0 + l - n] * samples[n];
            }
        }
        const size_t rightShared = std::max(end, ends[0]);
        for (size_t n = end; n < rightShared; ++n) {
            for (size_t l = 0; l < kRows; ++l) {
                sums[l] += t[n - u0 - l] * samples[n];
            }
        }
        for (size_t l = 0; l < kRows; ++l) {
            for (size_t n = rightShared; n < ends[l]; ++n) {
                sums[l] += t[n - u0 - l] * samples[n];
            }
            rhs[i + l] = -sums[l];
        }
    }
    for (; i < count; ++i) {
        const size_t u = firstBad + i;
        double sum = 0;
        for (size_t n = u - std::min(u, order); n < firstBad; ++n) {
            sum += t[u - n] * samples[n];
        }
        for (size_t n = end; n <= u + order; ++n) {
            sum += t[n - u] * samples[n];
        }
        rhs[i] = -sum;
    }
    return rhs;
}

}  // namespace detect
